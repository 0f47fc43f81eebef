#pragma once
// The bevelled 8 x 8 tiles: nine colours across, four styles down.
#include "tools/artwork/canvas.h"

constexpr int tileColours = 9;
constexpr int tileStyles = 4;
constexpr int tileSize = 8;

// The exact colour of a tile's centre.
Rgb tileCentre(int colour, int style);
// One tile with its top-left pixel at (x, y).
void drawTile(Canvas& canvas, int x, int y, int colour, int style);
// A tile of side 4 for the small icon: one pixel of bevel around a 2 x 2 centre.
void drawSmallTile(Canvas& canvas, int x, int y, int colour);
Canvas makeTileSheet();
