#pragma once
// Tiles and pieces copied from the tile area of a sprite sheet onto a target. All units are pixels
// of the target. The well cell of column c (0 to 9) and row r (0 to 19) is the 8 x 8 square with its
// top-left pixel at (8c + 7, 8r + 7). A tile is the sheet's 8 x 8 square at (8 x colour, 8 x style);
// colour 255 (empty) draws nothing, and a piece with shape -1 draws nothing.
#include "platform/base/geometry.h"
#include "rules/piece.h"
#include "rules/playfield.h"
#include "rules/tile_style.h"

#include <cstdint>

class DrawingContext;

class TilePainter {
public:
    TilePainter(DrawingContext& onto, const DrawingContext& tiles) : m_target(onto), m_sheet(tiles) {}

    // The well cell's square.
    static Rect cellArea(int32_t column, int32_t row);
    // All that drawPieceAt or drawPieceSmall may cover from that place.
    static Rect pieceBoxArea(int32_t x0, int32_t y0);
    static Rect smallPieceBoxArea(int32_t x, int32_t y);

    // The tile unscaled on the well cell.
    void drawCell(int32_t column, int32_t row, TileColour colour, TileStyle style);
    // The tile unscaled on the well cell moved by (x0, y0).
    void drawCellOffset(int32_t x0, int32_t y0, int32_t column, int32_t row, TileColour colour,
                        TileStyle style);
    // The tile shrunk to a square of side s = 8 x percent / 100, centred in the well cell by an inset
    // of m = (8 - s) / 2 on the top and left (divisions dropping the remainder), then moved by
    // (dx, dy). A side of 0 or less draws nothing. Each returns the area it drew on, before any clip.
    Rect drawShrunkCell(int32_t column, int32_t row, TileColour colour, int32_t dx, int32_t dy,
                        int32_t percent, TileStyle style);
    // drawShrunkCell for each cell of a playfield row; a row outside 0 to 19 draws nothing.
    Rect drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                       TileStyle style);
    // The normal tile shrunk as by drawShrunkCell, in the 8 x 8 square at (x, y).
    void drawSmallTile(int32_t x, int32_t y, TileColour colour, int32_t percent);

    // Each block of the piece on its well cell.
    void drawPiece(const Piece& piece, TileStyle style);
    // Each normal block of the piece's box, box cell (i, j) at the well cell of column j and row i
    // moved by (x0, y0).
    void drawPieceAt(const Piece& piece, int32_t x0, int32_t y0);
    // Each block at half size: box cell (i, j) a 4 x 4 square at (x + 4j + 2, y + 4i + 2).
    void drawPieceSmall(const Piece& piece, int32_t x, int32_t y);

private:
    // The tile scaled into the 8 x 8 square at (x, y), as drawShrunkCell places it.
    Rect drawScaledTile(int32_t x, int32_t y, TileColour colour, TileStyle style, int32_t percent);

    DrawingContext& m_target;
    const DrawingContext& m_sheet;
};
