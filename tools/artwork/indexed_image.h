#pragma once
// A picture as palette indices, the form in which GIF and icon files hold it.
#include <cstddef>
#include <cstdint>
#include <vector>

struct PaletteColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const PaletteColour&) const = default;
};

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<PaletteColour> palette;
    std::vector<uint8_t> indices; // row by row, top row first

    PaletteColour colourAt(int x, int y) const { return palette[indices[static_cast<std::size_t>(y * width + x)]]; }
};

// A picture with a colour per pixel, for the one resource that is not palette-based.
struct TrueColourImage {
    int width = 0;
    int height = 0;
    std::vector<PaletteColour> pixels; // row by row, top row first
};
