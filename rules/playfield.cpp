/*
 * Keeps the well as one flat row-major array and changes it in place. Removing a full row takes
 * two calls: removeLowestFullRow empties the row and leaves a mark, and collapseRemovedRow later
 * uses that mark to drop the rows above. Between the two calls the well shows an empty gap.
 */
#include "rules/playfield.h"

#include "platform/base/random.h"

#include <algorithm>

namespace {

constexpr TileColour outsideWell = 1;

bool isInside(int32_t column, int32_t row) {
    return column >= 0 && column < wellColumns && row >= 0 && row < wellRows;
}

size_t indexOf(int32_t column, int32_t row) { return static_cast<size_t>(row * wellColumns + column); }

} // namespace

TileColour Playfield::cellAt(int32_t column, int32_t row) const {
    return isInside(column, row) ? cells[indexOf(column, row)] : outsideWell;
}

void Playfield::setCell(int32_t column, int32_t row, TileColour colour) {
    if (isInside(column, row))
        cells[indexOf(column, row)] = colour;
}

void Playfield::clearRow(int32_t row) {
    if (row < 0 || row >= wellRows)
        return;
    std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(indexOf(0, row)), wellColumns, emptyCell);
}

bool Playfield::isRowFull(int32_t row) const {
    for (int32_t column = 0; column < wellColumns; ++column) {
        if (cellAt(column, row) == emptyCell)
            return false;
    }
    return true;
}

int32_t Playfield::lowestFullRow() const {
    for (int32_t row = wellRows - 1; row >= 0; --row) {
        if (isRowFull(row))
            return row;
    }
    return -1;
}

bool Playfield::removeLowestFullRow() {
    for (int32_t row = wellRows - 1; row >= 0; --row) {
        const bool full = isRowFull(row);
        // Rows below the full one get 0 on the way up, so the upward search in collapseRemovedRow
        // meets this mark first.
        removedRowMarks[static_cast<size_t>(row)] = full ? 1 : 0;
        if (full) {
            clearRow(row);
            return true;
        }
    }
    return false;
}

bool Playfield::collapseRemovedRow() {
    for (int32_t row = wellRows - 1; row >= 0; --row) {
        if (removedRowMarks[static_cast<size_t>(row)] == 0)
            continue;
        const auto first = cells.begin();
        // The ranges overlap and move to higher indices, so copying runs from the end. With row 18
        // marked, elements 0 to 179 land in 10 to 189. The mark stays set, so one removal calls
        // for one collapse.
        std::copy_backward(first, first + static_cast<std::ptrdiff_t>(indexOf(0, row)),
                           first + static_cast<std::ptrdiff_t>(indexOf(0, row + 1)));
        clearRow(0);
        return true;
    }
    return false;
}

void Playfield::shiftRowsUp() {
    std::copy(cells.begin() + wellColumns, cells.end(), cells.begin());
}

void Playfield::addJunkRows(int32_t count) {
    for (int32_t written = 0; written < count && written < wellRows; ++written) {
        const int32_t row = wellRows - 1 - written;
        uint32_t previous = randomValue() % wellColumns;
        clearRow(row);
        // Five draws fill at most five of the ten columns, which is why a junk row cannot be full.
        for (int32_t block = 0; block < 5; ++block) {
            uint32_t column = randomValue() % wellColumns;
            // The redraw happens once and may still repeat a column, which just leaves fewer
            // blocks in the row.
            if (column == previous)
                column = randomValue() % wellColumns;
            setCell(static_cast<int32_t>(column), row, junkColour);
            previous = column;
        }
    }
}
