#pragma once
// A falling piece: a 4 x 4 box of cells placed on the well by the column and row of its top-left
// corner. The box may reach outside the well; its blocks never do.
#include "rules/playfield.h"

#include <array>
#include <cstdint>

// An index into the shape table: O, I, S, Z, L, J, T.
using PieceShape = int32_t;
constexpr PieceShape shapeO = 0;
constexpr PieceShape shapeI = 1;
constexpr PieceShape shapeS = 2;
constexpr PieceShape shapeZ = 3;
constexpr PieceShape shapeL = 4;
constexpr PieceShape shapeJ = 5;
constexpr PieceShape shapeT = 6;
constexpr int32_t shapeCount = 7;

constexpr int32_t boxSide = 4;
using PieceCells = std::array<TileColour, boxSide * boxSide>;

class Piece {
public:
    Piece() { clear(); }

    // No piece: every move and rotation fails, it never collides and stamps nothing.
    void clear();
    // The shape in its entry form, at column 3 and row 0. An unknown shape leaves the piece as it was.
    bool load(PieceShape newShape, TileColour colour);
    bool collides(const Playfield& playfield, const PieceCells& box, int32_t atColumn, int32_t atRow) const;
    // Puts the piece at its entry position, or reports that it cannot enter.
    bool placeAtSpawn(const Playfield& playfield);
    bool shiftLeft(const Playfield& playfield);
    bool shiftRight(const Playfield& playfield);
    bool stepDown(const Playfield& playfield);
    // Turns in place, or not at all: nothing nudges a blocked piece aside.
    bool rotateClockwise(const Playfield& playfield);
    bool rotateCounterClockwise(const Playfield& playfield);
    // Moves down as far as it goes.
    void settle(const Playfield& playfield);
    void stampInto(Playfield& playfield) const;

    // Element boxRow * 4 + boxColumn; 255 where the box is empty.
    PieceCells cells;
    int32_t column = 3;
    int32_t row = 0;
    PieceShape shape = -1;

private:
    bool moveBy(const Playfield& playfield, int32_t columns, int32_t rows);
    bool rotate(const Playfield& playfield, bool clockwise);
};
