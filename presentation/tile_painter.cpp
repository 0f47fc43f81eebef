/*
 * Turns cells and pieces into pixel copies from the sheet's tile area onto the target. Piece
 * drawing walks the occupied box cells and hands each to one of two primitives: an unscaled block
 * copy, or a stretch that shrinks the tile about its centre. The area functions repeat the same
 * placement arithmetic without drawing, so a change to offsets or sizes must be made in both. The
 * painter keeps only references, so both contexts must outlive it.
 */
#include "presentation/tile_painter.h"

#include "platform/graphics/drawing_context.h"
#include "presentation/sprite_sheet.h"

namespace {

constexpr int32_t side = SpriteSheet::tileSide;
constexpr int32_t wellLeft = 7;
constexpr int32_t wellTop = 7;
constexpr int32_t smallTileSide = 4;
constexpr int32_t smallTilePercent = 50;

Point tileSource(TileColour colour, TileStyle style) {
    return {side * colour, side * static_cast<int32_t>(style)};
}

// Calls draw(i, j, colour) with i as the box row and j as the box column, while the cell functions
// take the column first, so callers swap the two.
template <typename Draw> void forEachBlock(const Piece& piece, Draw draw) {
    if (piece.shape == -1)
        return;
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            const TileColour colour = piece.cells[static_cast<size_t>(i * boxSide + j)];
            if (colour != emptyCell)
                draw(i, j, colour);
        }
    }
}

} // namespace

Rect TilePainter::cellArea(int32_t column, int32_t row) {
    const int32_t x = side * column + wellLeft;
    const int32_t y = side * row + wellTop;
    return {x, y, x + side, y + side};
}

// The well margin is included because drawPieceAt goes through drawCellOffset, which adds it: from
// (105, 12) the box starts at (112, 19).
Rect TilePainter::pieceBoxArea(int32_t x0, int32_t y0) {
    return {x0 + wellLeft, y0 + wellTop, x0 + wellLeft + side * boxSide, y0 + wellTop + side * boxSide};
}

Rect TilePainter::smallPieceBoxArea(int32_t x, int32_t y) {
    const int32_t shrunk = side * smallTilePercent / 100;
    const int32_t inset = (side - shrunk) / 2;
    // Neighbouring tiles start 4 pixels apart, so the last one starts at 4 * (boxSide - 1) and
    // adds its own shrunk side.
    const int32_t across = smallTileSide * (boxSide - 1) + shrunk;
    return {x + inset, y + inset, x + inset + across, y + inset + across};
}

void TilePainter::drawCell(int32_t column, int32_t row, TileColour colour, TileStyle style) {
    drawCellOffset(0, 0, column, row, colour, style);
}

void TilePainter::drawCellOffset(int32_t x0, int32_t y0, int32_t column, int32_t row, TileColour colour,
                                 TileStyle style) {
    // Colour 255 would otherwise read from x = 2040, far outside the tile area.
    if (colour == emptyCell)
        return;
    const Point from = tileSource(colour, style);
    m_target.copyBlock(x0 + side * column + wellLeft, y0 + side * row + wellTop, side, side, m_sheet, from.x,
                     from.y);
}

Rect TilePainter::drawScaledTile(int32_t x, int32_t y, TileColour colour, TileStyle style, int32_t percent) {
    // Integer division drops the remainder: 80 percent gives side 6 and inset 1, 40 percent gives
    // side 3 and inset 2, leaving 3 pixels at the right and bottom. At 12 percent the side is
    // already 0.
    const int32_t shrunk = side * percent / 100;
    if (colour == emptyCell || shrunk <= 0)
        return {};
    const int32_t inset = (side - shrunk) / 2;
    const Point from = tileSource(colour, style);
    const Rect to{x + inset, y + inset, x + inset + shrunk, y + inset + shrunk};
    m_target.stretchBlock(to, m_sheet, {from.x, from.y, from.x + side, from.y + side});
    return to;
}

Rect TilePainter::drawShrunkCell(int32_t column, int32_t row, TileColour colour, int32_t dx, int32_t dy,
                                 int32_t percent, TileStyle style) {
    return drawScaledTile(side * column + wellLeft + dx, side * row + wellTop + dy, colour, style, percent);
}

Rect TilePainter::drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy,
                                int32_t percent, TileStyle style) {
    Rect drawn;
    // Checked before the loop, since the row is used to read the playfield.
    if (row < 0 || row >= wellRows)
        return drawn;
    for (int32_t column = 0; column < wellColumns; ++column)
        drawn = drawn.united(drawShrunkCell(column, row, playfield.cellAt(column, row), dx, dy, percent, style));
    return drawn;
}

void TilePainter::drawSmallTile(int32_t x, int32_t y, TileColour colour, int32_t percent) {
    drawScaledTile(x, y, colour, TileStyle::Normal, percent);
}

void TilePainter::drawPiece(const Piece& piece, TileStyle style) {
    forEachBlock(piece, [&](int32_t i, int32_t j, TileColour colour) {
        // No bounds check here: a block on row -1 is drawn from y = -1, above the well.
        drawCell(piece.column + j, piece.row + i, colour, style);
    });
}

// Ignores the piece's own column and row; only its box cells and the offset count.
void TilePainter::drawPieceAt(const Piece& piece, int32_t x0, int32_t y0) {
    forEachBlock(piece, [&](int32_t i, int32_t j, TileColour colour) {
        drawCellOffset(x0, y0, j, i, colour, TileStyle::Normal);
    });
}

void TilePainter::drawPieceSmall(const Piece& piece, int32_t x, int32_t y) {
    forEachBlock(piece, [&](int32_t i, int32_t j, TileColour colour) {
        drawSmallTile(x + smallTileSide * j, y + smallTileSide * i, colour, smallTilePercent);
    });
}
