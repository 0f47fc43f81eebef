/*
 * Composes the title screen on one canvas, back to front: rings, fallen pieces, logo, frames, then
 * text. The order matters, because each step paints over what is already there, and drawLogo reads
 * the background back from the canvas to blend its edges into it. The positions are fixed pixel
 * coordinates for a 176 x 220 picture, so the frame boxes and the text baselines have to be moved
 * together. The frame colour is returned along with the finished canvas.
 */
#include "tools/artwork/title_picture.h"

#include "tools/artwork/frames.h"
#include "tools/artwork/lettering.h"
#include "tools/artwork/tile_sheet.h"

#include <cmath>
#include <string_view>

namespace {

constexpr int width = 176;
constexpr int height = 220;

Rgb darkRings(float x, float y) {
    Rgb base = mix(rgb255(12, 10, 32), rgb255(4, 4, 14), y / 220.0f);
    float r1 = length(x - 88.0f, (y - 18.0f) * 1.0f);
    float r2 = length(x - 176.0f, y - 226.0f);
    float r3 = length(x + 6.0f, y - 150.0f);
    // The sixth power narrows the cosine's crests to thin lines: the rings lie 8 pixels apart, and
    // 2 pixels from a crest the value is already down to 1/64. The 0.2 keeps this set faintly
    // visible at any distance, while the other two fade out entirely.
    float ring1 = std::pow(0.5f + 0.5f * std::cos(2.0f * pi * r1 / 8.0f), 6.0f) * (0.2f + 0.8f * std::exp(-r1 / 110.0f));
    float ring2 = std::pow(0.5f + 0.5f * std::cos(2.0f * pi * r2 / 10.0f), 6.0f) * std::exp(-r2 / 120.0f);
    float ring3 = std::pow(0.5f + 0.5f * std::cos(2.0f * pi * r3 / 9.0f), 6.0f) * std::exp(-r3 / 90.0f);
    float glow = std::exp(-((x - 88.0f) * (x - 88.0f) / (70.0f * 70.0f) + (y - 16.0f) * (y - 16.0f) / (24.0f * 24.0f)));
    return base + rgb255(70, 80, 170) * ((ring1 + ring2 + ring3) * 0.42f) + rgb255(90, 50, 140) * (glow * 0.45f);
}

// A line of small text with a dark shadow, centred on centreX, standing on baseline.
void writeCentred(Canvas& canvas, const Lettering& lettering, Face face, std::string_view text, float size,
                  float centreX, int baseline, Rgb colour) {
    TextMask t = lettering.render(face, text, size);
    int x = static_cast<int>(std::lround(centreX - static_cast<float>(t.mask.width()) / 2.0f));
    int y = baseline - t.baseline;
    canvas.paint(t.mask, x + 1, y + 1, Rgb{}, 0.8f);
    canvas.paint(t.mask, x, y, colour);
}

// The name of the game in gold, drawn four times larger and reduced for smooth edges.
void drawLogo(Canvas& canvas, const Lettering& lettering) {
    constexpr int scale = 4;
    constexpr int top = 0, bottom = 36;
    TextMask t = lettering.render(Face::SansBold, "Zandrop", 27.0f, scale, -0.3f);
    // The margin leaves room for the effects grown from the letters below: 6 for the outline, 2
    // more for the shadow and 4 for its blur.
    Mask letters = t.mask.padded(12);
    int lettersX = (width * scale - letters.width()) / 2;
    int baseline = 26 * scale;
    // The padding pushes the baseline 12 rows further down inside the mask, so it is subtracted
    // here too; the letters then stand on row 26 of the final picture.
    int lettersY = baseline - (t.baseline + 12);
    Mask outline = letters.dilated(6.0f);
    Mask shadow = outline.dilated(2.0f).blurred(4);
    // Light catches the upper edges of the strokes.
    Mask upperEdges = letters.without(letters, 0, 5);

    // The background is enlarged together with the letters, so that reducing the finished strip
    // averages letter edges with the rings behind them.
    Canvas big = canvas.region(0, top, width, bottom).enlarged(scale);
    big.paint(shadow, lettersX + 6, lettersY + 9 - top * scale, Rgb{}, 0.85f);
    big.paint(outline, lettersX, lettersY - top * scale, rgb255(58, 24, 4));
    // The gradient spans the unpadded letters only: v is 0 at their top row and reaches 1 just
    // below the last. Including the margin would cut off both ends of the gold.
    int inkTop = lettersY + 12, inkBottom = lettersY + 12 + t.mask.height();
    auto fill = [&](int, int y) {
        float v = static_cast<float>(y - inkTop) / static_cast<float>(inkBottom - inkTop);
        static const std::vector<Rgb> stops = {rgb255(255, 250, 196), rgb255(255, 214, 70), rgb255(250, 160, 20),
                                               rgb255(214, 92, 8), rgb255(160, 56, 6)};
        return gradient(stops, v);
    };
    big.paint(letters, lettersX, lettersY - top * scale, fill);
    big.paint(upperEdges, lettersX, lettersY - top * scale, rgb255(255, 255, 230), 0.7f);
    canvas.place(big.reduced(scale), 0, top);
}

// A few rows of fallen pieces along the bottom edge.
void drawStack(Canvas& canvas) {
    // Each row needs 22 characters, 176 / 8, and each digit is a tile colour for drawTile; a dot
    // leaves the background showing.
    static const char* rows[] = {
        "....6.....00..3..1111.",
        "00.666..2200433.6665..",
        "001111.22.4443...6.555",
    };
    constexpr int rowCount = 3;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < 22; ++c) {
            char cell = rows[r][c];
            if (cell == '.')
                continue;
            // Drawn on a canvas of its own first, so that the tile can be dimmed to 0.8 while it
            // is copied. The top row of the three starts at y = 220 - 24 = 196.
            Canvas tile(tileSize, tileSize);
            drawTile(tile, 0, 0, cell - '0', 0);
            int x = c * tileSize, y = height - (rowCount - r) * tileSize;
            for (int j = 0; j < tileSize; ++j)
                for (int i = 0; i < tileSize; ++i)
                    canvas.at(x + i, y + j) = tile.at(i, j) * 0.8f;
        }
}

} // namespace

FramedPicture makeTitlePicture(const Lettering& lettering) {
    Canvas canvas = Canvas::sampled(width, height, 4, darkRings);
    drawStack(canvas);
    drawLogo(canvas, lettering);

    const Rgb frameColour = rgb255(214, 220, 255);
    const FrameBox games{38, 44, 137, 89};
    const FrameBox scores{22, 111, 154, 161};
    const FrameBox boxes[] = {games, scores};
    drawFrames(canvas, boxes, 2, {frameColour, 0.3f, 0.2f, {0.85f, 0.9f, 1.0f}, 3});

    const Rgb heading = rgb255(255, 214, 110);
    // Both headings stand 4 rows above the second coordinate of their box: 40 against 44, and 107
    // against 111. The words below centre on 87.5, midway between 38 and 137.
    writeCentred(canvas, lettering, Face::SansBold, "Choose a game:", 11.0f, 88.0f, 40, heading);
    writeCentred(canvas, lettering, Face::SansBold, "High Scores:", 11.0f, 88.0f, 107, heading);
    const char* words[] = {"Easy", "Medium", "Hard"};
    for (int i = 0; i < 3; ++i)
        writeCentred(canvas, lettering, Face::Sans, words[i], 11.0f, 87.5f, 57 + 14 * i, rgb255(240, 240, 250));
    return {canvas, {frameColour}};
}
