#pragma once
// The player's options, laid out exactly as they are stored: four flag bytes (any non-zero byte is
// on) and a little-endian signed 32-bit control speed, 8 bytes.
#include <cstdint>

struct GameOptions {
    uint8_t junkRows = 1;
    uint8_t changeBackgrounds = 1;
    uint8_t dropPreview = 1;
    uint8_t pressOnceDrop = 0;
    int32_t controlSpeed = 5; // 1 (slow) to 10 (fast) once the Options dialog has checked it
};
static_assert(sizeof(GameOptions) == 8);
