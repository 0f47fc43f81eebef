// Writes the game's sound cues and their resource manifest into a folder, by default the source
// tree's resources/sounds.
#include "tools/sounds/generated_sound.h"

#include <fstream>
#include <iostream>
#include <string>

// The folder must already exist, since opening a stream creates files but no directories. Binary
// mode keeps each line ending a single byte on Windows too.
int main(int argc, char** argv) {
    const std::string folder = std::string(argc > 1 ? argv[1] : ZANDROP_SOUNDS_DIR) + "/";
    std::ofstream manifest(folder + "manifest.txt", std::ios::binary | std::ios::trunc);
    manifest << "# Sounds of type WAVE, found by name without regard to case: WAVE NAME FILE\n"
             << "# Written by make_sounds.\n";
    for (const GeneratedSound& sound : generateSounds()) {
        std::ofstream file(folder + std::string(sound.fileName), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(sound.wave.data()), static_cast<std::streamsize>(sound.wave.size()));
        // Stopping here leaves the files written so far and a manifest without the failed sound.
        if (!file) {
            std::cerr << "make_sounds: cannot write " << folder << sound.fileName << "\n";
            return 1;
        }
        manifest << "WAVE " << sound.resourceName << " " << sound.fileName << "\n";
    }
    // One check at the end is enough: a stream that failed to open or to write stays failed
    // through later writes.
    if (!manifest) {
        std::cerr << "make_sounds: cannot write " << folder << "manifest.txt\n";
        return 1;
    }
    return 0;
}
