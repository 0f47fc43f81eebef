#include "tools/artwork/small_pictures.h"

#include "tools/artwork/lettering.h"
#include "tools/artwork/quantiser.h"
#include "tools/artwork/tile_sheet.h"

#include <cmath>

namespace {

constexpr int bannerWidth = 100;
constexpr int bannerHeight = 46;
constexpr int bandBottom = 27; // first row of the black band

// The largest size up to `size` at which text fits in `room` pixels.
float fittingSize(const Lettering& lettering, Face face, std::string_view text, float size, int room) {
    while (lettering.render(face, text, size).mask.width() > room && size > 6.0f)
        size -= 0.5f;
    return size;
}

// The icon's letter Z, built of tiles: a colour per cell, -1 for none.
constexpr int iconCells[4][4] = {
    {1, 1, 1, 1},
    {-1, -1, 5, -1},
    {-1, 5, -1, -1},
    {3, 3, 3, 3},
};

} // namespace

std::vector<PaletteColour> bannerPalette() {
    std::vector<PaletteColour> palette = {{0, 0, 0}, {255, 255, 255}, {255, 255, 0}};
    for (int i = 1; i <= 13; ++i) {
        auto v = static_cast<uint8_t>(std::lround(static_cast<float>(i) * 255.0f / 14.0f));
        palette.push_back({v, v, v});
    }
    return palette;
}

Canvas makeBanner(const Lettering& lettering, std::string_view word) {
    Canvas canvas(bannerWidth, bannerHeight, rgb255(255, 255, 0));
    canvas.fill(1, 1, bannerWidth - 1, bandBottom, {1.0f, 1.0f, 1.0f});
    canvas.fill(1, bandBottom, bannerWidth - 1, bannerHeight - 1, {});

    // Both banners letter their word at the size at which the longer one fits.
    float size = fittingSize(lettering, Face::SansBold, "Game Over", 17.0f, bannerWidth - 12);
    TextMask title = lettering.render(Face::SansBold, word, size);
    int x = (bannerWidth - title.mask.width()) / 2;
    canvas.paint(title.mask, x, 20 - title.baseline, Rgb{});

    TextMask hint = lettering.render(Face::Sans, "tap to continue", 10.0f);
    canvas.paint(hint.mask, (bannerWidth - hint.mask.width()) / 2, 39 - hint.baseline, Rgb{1.0f, 1.0f, 1.0f});
    return canvas;
}

std::vector<IconImage> makeIconImages() {
    Canvas large(32, 32), small(16, 16);
    std::vector<bool> largeClear(32 * 32, true), smallClear(16 * 16, true);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            int colour = iconCells[r][c];
            if (colour < 0)
                continue;
            drawTile(large, c * 8, r * 8, colour, 0);
            drawSmallTile(small, c * 4, r * 4, colour);
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i)
                    largeClear[static_cast<size_t>((r * 8 + j) * 32 + c * 8 + i)] = false;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    smallClear[static_cast<size_t>((r * 4 + j) * 16 + c * 4 + i)] = false;
        }
    std::vector<IconImage> images;
    for (int colours : {16, 256})
        for (const auto* picture : {&large, &small}) {
            const std::vector<bool>& clear = picture == &large ? largeClear : smallClear;
            // Transparent pixels are black in the colour image, so black gets an entry of its own.
            IndexedImage image = quantise(*picture, {colours, {Rgb{}}, 0.0f});
            images.push_back({image, clear});
        }
    return images;
}
