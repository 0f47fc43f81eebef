#pragma once
// Reduces a picture to a palette of its own: median cut refined by a few rounds of k-means, then
// Floyd-Steinberg error diffusion so that smooth gradients do not band.
#include "tools/artwork/canvas.h"
#include "tools/artwork/indexed_image.h"

#include <vector>

struct QuantiserOptions {
    int colours = 256;
    // Colours given a palette entry of their own; pixels of exactly such a colour keep it, undithered.
    std::vector<Rgb> fixed;
    float ditherStrength = 0.85f;
};

IndexedImage quantise(const Canvas& picture, const QuantiserOptions& options);

// Maps every pixel to the nearest entry of a given palette, without dithering.
IndexedImage mapToPalette(const Canvas& picture, const std::vector<PaletteColour>& palette);
