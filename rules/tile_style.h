#pragma once
#include <cstdint>

// The row of the tile sheet a tile is taken from.
enum class TileStyle : int32_t {
    Normal = 0,
    Bright = 1,
    Dark = 2,
};
