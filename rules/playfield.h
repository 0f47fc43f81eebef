#pragma once
// The well: 10 columns by 20 rows of cells behind a solid border, with the full-row and junk-row
// operations the game rules need. Plain data, worked on in place.
#include <array>
#include <cstdint>

// 255 is an empty cell, 0 to 6 a piece's colour (its shape index), 7 junk grey. Every value other
// than 255 is occupied.
using TileColour = uint8_t;
constexpr TileColour emptyCell = 255;
constexpr TileColour junkColour = 7;

constexpr int32_t wellColumns = 10;
constexpr int32_t wellRows = 20;
constexpr int32_t wellCellCount = wellColumns * wellRows;

class Playfield {
public:
    Playfield() { cells.fill(emptyCell); }

    // Outside the well every position reads 1, so the sides, the floor and the space above are solid.
    TileColour cellAt(int32_t column, int32_t row) const;
    // A position outside the well is ignored.
    void setCell(int32_t column, int32_t row, TileColour colour);
    void clearRow(int32_t row);
    // The greatest row index whose cells are all occupied, or -1.
    int32_t lowestFullRow() const;
    // Empties the lowest full row and marks it for collapseRemovedRow.
    bool removeLowestFullRow();
    // Lets every row above the marked row fall by one.
    bool collapseRemovedRow();
    // Rows 1 to 19 move up; row 0 is lost and row 19 keeps its contents until it is overwritten.
    void shiftRowsUp();
    // Overwrites up to `count` rows, from row 19 upward, with fresh junk rows that are never full.
    void addJunkRows(int32_t count);

    // Row-major, row 0 at the top: the cell of column c and row r is element r * 10 + c.
    std::array<TileColour, wellCellCount> cells;
    // 1 on the row emptied last, 0 on every row below it; rows above it are not meaningful.
    std::array<uint8_t, wellRows> removedRowMarks{};

private:
    bool isRowFull(int32_t row) const;
};
