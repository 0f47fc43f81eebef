#pragma once
// Generates every picture resource of the game, in memory and the same on every run.
#include <cstdint>
#include <string>
#include <vector>

struct ArtworkFile {
    std::string name; // file name inside resources/pictures/
    std::vector<uint8_t> bytes;
};

// Empty when the lettering faces cannot be opened.
std::vector<ArtworkFile> generateArtwork();
