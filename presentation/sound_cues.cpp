/*
 * Finds wave resources by name and plays them, passing over an empty image.
 */
#include "presentation/sound_cues.h"

#include "platform/base/resources.h"
#include "platform/windows/window.h"

SoundImage loadSound(std::string_view name) { return findResource(name, "WAVE"); }

void playSound(SoundImage image, bool wait) {
    if (!image.empty())
        playWave(image, wait);
}
