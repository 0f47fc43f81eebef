#pragma once
// The game's sounds: wave resources played from memory, some holding the game until they end.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// A wave file image used in place; empty when the sound was not found.
using SoundImage = std::span<const unsigned char>;

// The game screen's cues, in the order they are loaded.
enum class SoundCue : int32_t { sndPop, sndDrop, sndBounce, sndZandrop, sndLevel, sndLose, sndJunk };
constexpr int32_t soundCueCount = 7;
constexpr std::array<std::string_view, soundCueCount> soundCueNames = {
    "sndPop", "sndDrop", "sndBounce", "sndZandrop", "sndLevel", "sndLose", "sndJunk",
};

// The bytes of the "WAVE" resource of that name, found without regard to case.
SoundImage loadSound(std::string_view name);
// With `wait`, returns only when the sound has ended. An empty image plays nothing.
void playSound(SoundImage image, bool wait);
// The `wait` of playSound by name.
constexpr bool toItsEnd = true;
constexpr bool inTheBackground = false;
