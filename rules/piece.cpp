/*
 * Holds a piece as a 4 x 4 box of colours placed by the column and row of its top-left cell, and
 * moves, turns and stamps it. moveBy and rotate test the new position with collides first, so a
 * refused move leaves the piece unchanged. Shape -1 means no piece: it collides with nothing,
 * cannot move and stamps nothing. load sets the cells, and placeAtSpawn then looks for the entry
 * row.
 */
#include "rules/piece.h"

#include <initializer_list>
#include <string_view>

namespace {

// The box covers well columns 3 to 6, with three columns free on either side.
constexpr int32_t entryColumn = 3;

// Each shape in its entry form, box rows top to bottom.
constexpr std::string_view shapeTable[shapeCount] = {
    "...."".##."".##.""....", // O
    "....""####""....""....", // I
    "....""..##"".##.""....", // S
    "...."".##.""..##""....", // Z
    "...."".###"".#..""....", // L
    "...."".###""...#""....", // J
    "...."".###""..#.""....", // T
};

bool isBlock(const PieceCells& box, int32_t index) { return box[static_cast<size_t>(index)] != emptyCell; }

void setCells(PieceCells& box, std::initializer_list<int32_t> indices, TileColour colour) {
    for (int32_t index : indices)
        box[static_cast<size_t>(index)] = colour;
}

// The two-state shapes swap two groups of cells; cell 6 is a block in both states.
void toggle(PieceCells& box, int32_t probe, std::initializer_list<int32_t> probeGroup,
            std::initializer_list<int32_t> otherGroup) {
    const TileColour colour = box[6];
    const bool probeSet = isBlock(box, probe);
    setCells(box, probeGroup, probeSet ? emptyCell : colour);
    setCells(box, otherGroup, probeSet ? colour : emptyCell);
}

// Quarter turn of the 3 x 3 square in box rows 0 to 2 and box columns 1 to 3.
void turnSquare(PieceCells& box, bool clockwise) {
    // Read from a copy, as the turn overwrites cells it still needs.
    const PieceCells old = box;
    auto at = [](int32_t r, int32_t c) { return static_cast<size_t>(r * boxSide + c + 1); };
    for (int32_t r = 0; r < 3; ++r) {
        // The centre, cell 6, stays put. Clockwise, the T's stem in cell 10 goes to cell 5.
        for (int32_t c = 0; c < 3; ++c)
            box[at(r, c)] = clockwise ? old[at(2 - c, r)] : old[at(c, 2 - r)];
    }
}

} // namespace

void Piece::clear() {
    cells.fill(emptyCell);
    column = entryColumn;
    row = 0;
    shape = -1;
}

bool Piece::load(PieceShape newShape, TileColour colour) {
    if (newShape < 0 || newShape >= shapeCount)
        return false;
    shape = newShape;
    const std::string_view form = shapeTable[newShape];
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = form[i] == '#' ? colour : emptyCell;
    column = entryColumn;
    row = 0;
    return true;
}

// The box is a parameter so that rotate can test turned cells before taking them over.
bool Piece::collides(const Playfield& playfield, const PieceCells& box, int32_t atColumn, int32_t atRow) const {
    if (shape == -1)
        return false;
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            // Only filled cells count, so empty box columns may hang over the well's side. Bounds
            // are not tested here; cellAt has to answer for places outside.
            if (isBlock(box, i * boxSide + j) && playfield.cellAt(atColumn + j, atRow + i) != emptyCell)
                return true;
        }
    }
    return false;
}

bool Piece::placeAtSpawn(const Playfield& playfield) {
    column = entryColumn;
    // Only rows -2 and -1 are tried; if both collide, the piece is left at row 0. At -2 an O has
    // its lower blocks in the well's top row.
    row = -2;
    while (collides(playfield, cells, entryColumn, row)) {
        ++row;
        if (row >= 0)
            return false;
    }
    return true;
}

bool Piece::moveBy(const Playfield& playfield, int32_t columns, int32_t rows) {
    // The shape test is needed because collides is false for no piece: without it settle would
    // never end.
    if (shape == -1 || collides(playfield, cells, column + columns, row + rows))
        return false;
    column += columns;
    row += rows;
    return true;
}

bool Piece::shiftLeft(const Playfield& playfield) { return moveBy(playfield, -1, 0); }
bool Piece::shiftRight(const Playfield& playfield) { return moveBy(playfield, 1, 0); }
bool Piece::stepDown(const Playfield& playfield) { return moveBy(playfield, 0, 1); }

bool Piece::rotate(const Playfield& playfield, bool clockwise) {
    if (shape == -1)
        return false;
    PieceCells turned = cells;
    // I, S and Z have two states, so both directions give the same result. An O keeps its cells
    // and falls to the default.
    switch (shape) {
    case shapeI:
        toggle(turned, 2, {2, 10, 14}, {4, 5, 7});
        break;
    case shapeS:
        toggle(turned, 2, {2, 11}, {9, 10});
        break;
    case shapeZ:
        toggle(turned, 3, {3, 7}, {5, 11});
        break;
    case shapeL:
    case shapeJ:
    case shapeT:
        turnSquare(turned, clockwise);
        break;
    default:
        break;
    }
    // The turn is tried in place only, with no sideways shift to make it fit.
    if (collides(playfield, turned, column, row))
        return false;
    cells = turned;
    return true;
}

bool Piece::rotateClockwise(const Playfield& playfield) { return rotate(playfield, true); }
bool Piece::rotateCounterClockwise(const Playfield& playfield) { return rotate(playfield, false); }

void Piece::settle(const Playfield& playfield) {
    // Ends when a step is refused, so cellAt must not report empty cells below the floor.
    while (stepDown(playfield)) {
    }
}

void Piece::stampInto(Playfield& playfield) const {
    if (shape == -1)
        return;
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            // A piece still partly above the well hands setCell negative rows.
            if (isBlock(cells, i * boxSide + j))
                playfield.setCell(column + j, row + i, cells[static_cast<size_t>(i * boxSide + j)]);
        }
    }
}
