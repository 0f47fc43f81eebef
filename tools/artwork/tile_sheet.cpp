/*
 * Computes bevelled tiles pixel by pixel from a table of centre colours. A pixel's ring, its
 * distance from the nearest edge, decides whether it belongs to the bevel, and sideOf then decides
 * whether that part of the bevel is lit, shaded or a blend of both. drawTile and drawSmallTile
 * write the result straight into the caller's canvas without clipping, so the tile has to fit at
 * (x, y). makeTileSheet lays out each colour and style through drawTile.
 */
#include "tools/artwork/tile_sheet.h"

#include <algorithm>

namespace {

// Centre colours of styles 0 (normal), 1 (bright) and 2 (dark).
constexpr int centres[tileColours][3][3] = {
    {{255, 249, 35}, {255, 255, 74}, {64, 62, 30}},
    {{254, 38, 38}, {255, 78, 78}, {73, 25, 25}},
    {{41, 250, 255}, {81, 255, 255}, {31, 67, 67}},
    {{43, 110, 255}, {84, 159, 255}, {24, 35, 70}},
    {{255, 44, 209}, {255, 86, 255}, {74, 24, 61}},
    {{45, 255, 45}, {87, 255, 87}, {24, 70, 24}},
    {{255, 175, 46}, {255, 235, 88}, {63, 44, 21}},
    {{70, 70, 70}, {113, 113, 113}, {49, 49, 49}},
    {{251, 251, 251}, {252, 252, 252}, {70, 70, 70}},
};

const Rgb white{1.0f, 1.0f, 1.0f};

enum class Side { Lit, Shaded, Corner };

// Which way the bevel at ring `ring` of the tile faces at pixel (i, j).
Side sideOf(int i, int j, int ring, int size) {
    int far = size - 1 - ring;
    bool lit = j == ring || i == ring;
    bool shaded = j == far || i == far;
    // The top and left edges are lit, the bottom and right ones shaded. Only the two corners where
    // they meet count as Corner: on ring 0 of an 8-pixel tile, (7, 0) and (0, 7), while (0, 0) is
    // lit and (7, 7) shaded.
    if (lit && shaded)
        return Side::Corner;
    return lit ? Side::Lit : Side::Shaded;
}

struct Bevel {
    float outerLight; // share of white mixed into the lit outer edge
    float outerShade; // brightness kept on the shaded outer edge
    float innerLight;
    float innerShade;
};

Rgb bevelled(Rgb centre, const Bevel& bevel, int i, int j) {
    // Ring 0 is the outer edge and ring 1 the inner bevel; from ring 2 on, the 4 x 4 middle keeps
    // the exact centre colour. The 7s are tileSize - 1 and must change along with it.
    int ring = std::min({i, j, 7 - i, 7 - j});
    if (ring >= 2)
        return centre;
    Side side = sideOf(i, j, ring, tileSize);
    float light = ring == 0 ? bevel.outerLight : bevel.innerLight;
    float shade = ring == 0 ? bevel.outerShade : bevel.innerShade;
    Rgb lit = mix(centre, white, light);
    Rgb shaded = centre * shade;
    switch (side) {
    case Side::Lit:
        return lit;
    case Side::Shaded:
        return shaded;
    case Side::Corner:
        return mix(lit, shaded, 0.5f);
    }
    return centre;
}

} // namespace

Rgb tileCentre(int colour, int style) {
    // Style 3 has no column in the table: it shares the normal centres and differs only in the
    // softer bevel drawTile gives it.
    const int* c = centres[colour][style == 3 ? 0 : style];
    return rgb255(c[0], c[1], c[2]);
}

void drawTile(Canvas& canvas, int x, int y, int colour, int style) {
    Rgb centre = tileCentre(colour, style);
    Rgb full = tileCentre(colour, 0);
    for (int j = 0; j < tileSize; ++j)
        for (int i = 0; i < tileSize; ++i) {
            Rgb c;
            switch (style) {
            case 0:
                // For colour 5, centre (45, 255, 45), the shaded outer edge becomes about (19,
                // 107, 19), and the lit one about (175, 255, 175).
                c = bevelled(centre, {0.62f, 0.42f, 0.22f, 0.78f}, i, j);
                break;
            case 1:
                c = bevelled(centre, {0.75f, 0.55f, 0.35f, 0.86f}, i, j);
                break;
            case 2: {
                // A dim body inside a lit rim: a ghost of the full tile.
                int ring = std::min({i, j, 7 - i, 7 - j});
                Side side = sideOf(i, j, ring, tileSize);
                float rim = side == Side::Lit ? 0.62f : side == Side::Shaded ? 0.42f : 0.52f;
                // The rim takes its hue from the normal colour, not from the dark centre, and 0.52
                // at the corners is midway between 0.62 and 0.42. Ring 1 mixes in a little of the
                // normal colour to soften the step to the body.
                c = ring == 0 ? full * rim : ring == 1 ? mix(centre, full * 0.45f, 0.25f) : centre;
                break;
            }
            default:
                c = bevelled(centre, {0.35f, 0.65f, 0.12f, 0.9f}, i, j);
                break;
            }
            canvas.at(x + i, y + j) = c;
        }
}

void drawSmallTile(Canvas& canvas, int x, int y, int colour) {
    Rgb centre = tileCentre(colour, 0);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            Rgb c = centre;
            if (i == 0 || j == 0 || i == 3 || j == 3) {
                Side side = sideOf(i, j, 0, 4);
                Rgb lit = mix(centre, white, 0.6f), shaded = centre * 0.45f;
                c = side == Side::Lit ? lit : side == Side::Shaded ? shaded : mix(lit, shaded, 0.5f);
            }
            canvas.at(x + i, y + j) = c;
        }
}

Canvas makeTileSheet() {
    Canvas sheet(tileColours * tileSize, tileStyles * tileSize);
    for (int style = 0; style < tileStyles; ++style)
        for (int colour = 0; colour < tileColours; ++colour)
            drawTile(sheet, colour * tileSize, style * tileSize, colour, style);
    return sheet;
}
