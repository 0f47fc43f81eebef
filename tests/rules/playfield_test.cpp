/*
 * Checks the well and the falling piece together, without a running game. The helpers turn rows
 * and piece boxes into text or sets of well cells, so that results compare as pictures. Playfield
 * tests write cells and then follow the order of row removal: a full row is blanked and marked
 * first, and a separate call lets the rows above drop. Piece tests load a shape, place it at the
 * spawn or at a free row, and try moves against a playfield, which the piece consults but changes
 * only when it is stamped into it. The junk row test runs over many random seeds because the
 * filling is random.
 */
#include "platform/base/random.h"
#include "rules/piece.h"
#include "rules/playfield.h"
#include "tests/support/platform_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int32_t, int32_t>; // column, row

// Column 0 comes first, so a character's position in the text is its column.
std::string rowText(const Playfield& playfield, int32_t row) {
    std::string text;
    for (int32_t column = 0; column < wellColumns; ++column)
        text += playfield.cellAt(column, row) == emptyCell ? '.' : '#';
    return text;
}

// The box as four rows of '.' and '#'.
std::string boxText(const Piece& piece) {
    std::string text;
    for (int32_t i = 0; i < 16; ++i)
        text += piece.cells[static_cast<size_t>(i)] == emptyCell ? '.' : '#';
    return text;
}

// Turns box positions into well positions by adding the piece's column and row. With the box at
// column 3, row -1, the cell in box row 1, box column 1 is well cell (4, 0). A set makes the order
// of the blocks irrelevant.
std::set<Cell> blocksOf(const Piece& piece) {
    std::set<Cell> blocks;
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            if (piece.cells[static_cast<size_t>(i * 4 + j)] != emptyCell)
                blocks.insert({piece.column + j, piece.row + i});
        }
    }
    return blocks;
}

// The shape number doubles as the colour, so a stamped cell tells which shape it came from. Tests
// that need free space around the piece set the row themselves.
Piece loaded(PieceShape shape) {
    Piece piece;
    piece.load(shape, static_cast<TileColour>(shape));
    return piece;
}

TEST(Playfield, EverythingOutsideTheWellIsSolidAndCannotBeWritten) {
    Playfield playfield;
    const Playfield before = playfield;
    // One cell just past each edge of the well, 10 columns by 20 rows.
    for (const Cell& outside : std::vector<Cell>{{-1, 5}, {10, 5}, {3, -1}, {3, 20}}) {
        EXPECT_EQ(playfield.cellAt(outside.first, outside.second), 1);
        playfield.setCell(outside.first, outside.second, 4);
    }
    // Compares the whole array, because a write without a column check would land inside it: (-1,
    // 5) would give index 49, which is the last cell of row 4.
    EXPECT_EQ(playfield.cells, before.cells);
    playfield.setCell(9, 19, 4);
    // Cells are stored row by row: 19 * 10 + 9 = 199.
    EXPECT_EQ(playfield.cells[199], 4);
}

TEST(Playfield, FullRowsAreRemovedLowestFirstAndTheRowsAboveFallIntoTheGap) {
    Playfield playfield;
    // Rows 17 and 19 are full, with a single block between them in row 18 and another in row 0, so
    // each later step shows which rows moved and by how far.
    for (int32_t column = 0; column < wellColumns; ++column) {
        playfield.setCell(column, 17, 3);
        playfield.setCell(column, 19, 5);
    }
    playfield.setCell(2, 18, 1);
    playfield.setCell(7, 0, 6);
    EXPECT_EQ(playfield.lowestFullRow(), 19);

    // The first of two steps: row 19 is emptied and marked, but nothing falls yet.
    ASSERT_TRUE(playfield.removeLowestFullRow());
    EXPECT_EQ(rowText(playfield, 19), "..........");
    EXPECT_EQ(playfield.removedRowMarks[19], 1);
    EXPECT_EQ(playfield.lowestFullRow(), 17) << "removing leaves the rows above in place";

    // The second step moves rows 0 to 18 down by one, so the full row 17 is now row 18 and the
    // single block of row 18 lies at the bottom.
    ASSERT_TRUE(playfield.collapseRemovedRow());
    EXPECT_EQ(rowText(playfield, 0), "..........");
    EXPECT_EQ(rowText(playfield, 1), ".......#..");
    EXPECT_EQ(rowText(playfield, 18), "##########");
    EXPECT_EQ(rowText(playfield, 19), "..#.......");
    EXPECT_EQ(playfield.lowestFullRow(), 18);

    // The mark moves with the new removal: 19 is cleared and 18 set. Collapsing then shifts only
    // the rows above 18, so row 19 stays and the block from row 0 reaches row 2.
    ASSERT_TRUE(playfield.removeLowestFullRow());
    EXPECT_EQ(playfield.removedRowMarks[19], 0);
    EXPECT_EQ(playfield.removedRowMarks[18], 1);
    ASSERT_TRUE(playfield.collapseRemovedRow());
    EXPECT_EQ(rowText(playfield, 19), "..#.......");
    EXPECT_EQ(rowText(playfield, 2), ".......#..");

    // With no full row left the call still clears the old marks, and so the collapse that follows
    // finds nothing to do.
    EXPECT_FALSE(playfield.removeLowestFullRow());
    EXPECT_EQ(playfield.removedRowMarks, (std::array<uint8_t, wellRows>{}));
    EXPECT_FALSE(playfield.collapseRemovedRow());
    EXPECT_EQ(playfield.lowestFullRow(), -1);
}

TEST(Playfield, ShiftingUpLosesTheTopRowAndLeavesTheBottomRowAsItWas) {
    Playfield playfield;
    playfield.setCell(0, 0, 1);
    playfield.setCell(1, 1, 2);
    playfield.setCell(2, 19, 3);
    playfield.shiftRowsUp();
    EXPECT_EQ(rowText(playfield, 0), ".#........");
    // The block of row 19 shows up twice, copied to row 18 and still in its own row.
    EXPECT_EQ(rowText(playfield, 18), "..#.......");
    EXPECT_EQ(rowText(playfield, 19), "..#.......");
}

using JunkRows = PlatformTest;

TEST_F(JunkRows, FillRowsFromTheBottomWithOneToFiveGreyCellsAndNeverAFullRow) {
    struct Case {
        int32_t count;
        int32_t rowsWritten;
    };
    // A count above the 20 rows is cut to 20, and a negative one writes nothing.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {6, 6}, {20, 20}, {25, 20}, {-3, 0}}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("count " + std::to_string(c.count) + " seed " + std::to_string(seed));
            seedRandom(seed);
            Playfield playfield;
            // A colour that is neither junk nor empty, so that anything left over in a written row
            // can be told apart.
            playfield.cells.fill(4);
            playfield.addJunkRows(c.count);
            for (int32_t row = 0; row < wellRows; ++row) {
                int32_t junk = 0;
                int32_t other = 0;
                for (int32_t column = 0; column < wellColumns; ++column) {
                    const TileColour cell = playfield.cellAt(column, row);
                    junk += cell == junkColour;
                    other += cell != junkColour && cell != emptyCell;
                }
                // Rows are numbered from the top: for a count of 6 the written ones are 14 to 19.
                if (row >= wellRows - c.rowsWritten) {
                    EXPECT_EQ(other, 0) << "row " << row << " keeps nothing of what it held";
                    EXPECT_GE(junk, 1);
                    EXPECT_LE(junk, 5);
                } else {
                    EXPECT_EQ(other, wellColumns) << "row " << row << " is not touched";
                }
            }
        }
    }
}

TEST(Piece, EveryShapeEntersAtColumnThreeAndRowMinusOne) {
    struct Case {
        PieceShape shape;
        std::set<Cell> blocks;
    };
    // The first box row is empty in every shape as loaded, so at row -1 the blocks begin in well
    // row 0. The lying I, for instance, fills box row 1 and enters on columns 3 to 6 of row 0.
    const std::vector<Case> cases = {
        {shapeO, {{4, 0}, {5, 0}, {4, 1}, {5, 1}}}, {shapeI, {{3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {shapeS, {{5, 0}, {6, 0}, {4, 1}, {5, 1}}}, {shapeZ, {{4, 0}, {5, 0}, {5, 1}, {6, 1}}},
        {shapeL, {{4, 0}, {5, 0}, {6, 0}, {4, 1}}}, {shapeJ, {{4, 0}, {5, 0}, {6, 0}, {6, 1}}},
        {shapeT, {{4, 0}, {5, 0}, {6, 0}, {5, 1}}},
    };
    const Playfield empty;
    for (const Case& c : cases) {
        Piece piece = loaded(c.shape);
        ASSERT_TRUE(piece.placeAtSpawn(empty)) << c.shape;
        EXPECT_EQ(piece.column, 3);
        EXPECT_EQ(piece.row, -1);
        EXPECT_EQ(blocksOf(piece), c.blocks) << c.shape;
    }
}

TEST(Piece, EntryIsRefusedExactlyWhenTheEntryCellsAreTaken) {
    struct Case {
        Cell occupied;
        bool enters;
    };
    // The T enters on (4, 0), (5, 0), (6, 0) and (5, 1). The cells (5, 2) and (3, 0) also lie
    // within its box but hold no block, so they do not keep it out.
    for (const Case& c : std::vector<Case>{{{5, 1}, false}, {{4, 0}, false}, {{5, 2}, true}, {{3, 0}, true}}) {
        Playfield playfield;
        playfield.setCell(c.occupied.first, c.occupied.second, junkColour);
        Piece piece = loaded(shapeT);
        EXPECT_EQ(piece.placeAtSpawn(playfield), c.enters) << c.occupied.first << "," << c.occupied.second;
        if (c.enters) {
            EXPECT_EQ(piece.row, -1);
        }
    }
}

TEST(Piece, OneClockwiseTurnOfEachShape) {
    // The four literals of each form join into one text of 16 characters, a box row each.
    const std::vector<std::pair<PieceShape, std::string>> cases = {
        {shapeO, "...."".##."".##.""...."}, {shapeI, "..#.""..#.""..#.""..#."},
        {shapeS, "..#.""..##""...#""...."}, {shapeZ, "...#""..##""..#.""...."},
        {shapeL, ".##.""..#.""..#.""...."}, {shapeJ, "..#.""..#."".##.""...."},
        {shapeT, "..#."".##.""..#.""...."},
    };
    const Playfield empty;
    for (const auto& [shape, form] : cases) {
        Piece piece = loaded(shape);
        // Well inside the field, so no turn fails for lack of room.
        piece.row = 5;
        ASSERT_TRUE(piece.rotateClockwise(empty)) << shape;
        EXPECT_EQ(boxText(piece), form) << shape;
        // A turn rearranges the cells within the box and leaves the box where it is.
        EXPECT_EQ(piece.column, 3);
        EXPECT_EQ(piece.row, 5);
    }
    Piece l = loaded(shapeL);
    l.row = 5;
    ASSERT_TRUE(l.rotateCounterClockwise(empty));
    EXPECT_EQ(boxText(l), "..#.""..#.""..##""....");
}

TEST(Piece, TurnsComeBackToWhereTheyStarted) {
    const Playfield empty;
    for (PieceShape shape = 0; shape < shapeCount; ++shape) {
        const Piece start = [&] {
            Piece p = loaded(shape);
            p.row = 5;
            return p;
        }();
        // The number of turns after which the form repeats: O has one form, I, S and Z have two,
        // L, J and T four. The comparison relies on the two-form shapes having numbers up to
        // shapeZ.
        const int32_t cycle = shape == shapeO ? 1 : shape <= shapeZ ? 2 : 4;
        for (bool clockwise : {true, false}) {
            Piece piece = start;
            for (int32_t turn = 1; turn <= 4; ++turn) {
                clockwise ? piece.rotateClockwise(empty) : piece.rotateCounterClockwise(empty);
                // Must be equal at full cycles and different in between: an S matches after turns
                // 2 and 4, but not after 1 and 3.
                EXPECT_EQ(piece.cells == start.cells, turn % cycle == 0)
                    << "shape " << shape << " turn " << turn << (clockwise ? " cw" : " ccw");
            }
        }
        Piece there = start;
        there.rotateClockwise(empty);
        there.rotateCounterClockwise(empty);
        EXPECT_EQ(there.cells, start.cells) << "shape " << shape;
    }
}

TEST(Piece, ATurnThatDoesNotFitChangesNothingAndNudgesNothing) {
    Playfield playfield;
    Piece lying = loaded(shapeI);
    ASSERT_TRUE(lying.placeAtSpawn(playfield));
    const Piece before = lying;
    EXPECT_FALSE(lying.rotateClockwise(playfield)) << "upright it would reach above the well";
    EXPECT_FALSE(lying.rotateCounterClockwise(playfield));
    EXPECT_EQ(boxText(lying), boxText(before));
    EXPECT_EQ(std::make_pair(lying.column, lying.row), std::make_pair(3, -1));
    ASSERT_TRUE(lying.stepDown(playfield));
    EXPECT_TRUE(lying.rotateClockwise(playfield));

    Piece t = loaded(shapeT);
    t.row = 5;
    playfield.setCell(5, 5, junkColour); // the one cell either turn adds
    EXPECT_FALSE(t.rotateClockwise(playfield));
    EXPECT_FALSE(t.rotateCounterClockwise(playfield));
    EXPECT_EQ(boxText(t), boxText(loaded(shapeT)));
    // A blocked piece is not pushed aside to make the turn fit.
    EXPECT_EQ(std::make_pair(t.column, t.row), std::make_pair(3, 5));
}

TEST(Piece, AnEmptyFirstBoxColumnLetsAPieceMovePastColumnZero) {
    struct Case {
        PieceShape shape;
        int32_t turns;
        bool reachesMinusOne;
    };
    // All of these have an empty first box column except the lying I, whose four blocks fill the
    // width of the box.
    const std::vector<Case> cases = {
        {shapeO, 0, true}, {shapeI, 1, true},  {shapeI, 0, false}, {shapeS, 0, true}, {shapeZ, 1, true},
        {shapeL, 0, true}, {shapeL, 3, true},  {shapeJ, 2, true},  {shapeT, 1, true},
    };
    const Playfield empty;
    for (const Case& c : cases) {
        Piece piece = loaded(c.shape);
        piece.row = 5;
        for (int32_t i = 0; i < c.turns; ++i)
            ASSERT_TRUE(piece.rotateClockwise(empty));
        // Puts the left edge of the box at the wall, so one more step left takes the box, but no
        // block, outside.
        piece.column = 0;
        EXPECT_EQ(piece.shiftLeft(empty), c.reachesMinusOne) << c.shape << " turned " << c.turns;
        EXPECT_EQ(piece.column, c.reachesMinusOne ? -1 : 0);
        for (const Cell& block : blocksOf(piece))
            EXPECT_GE(block.first, 0);
    }
    Piece right = loaded(shapeO);
    right.row = 5;
    right.column = 5; // blocks in columns 6 and 7
    EXPECT_TRUE(right.shiftRight(empty));
    EXPECT_TRUE(right.shiftRight(empty));
    // After two steps the blocks are in columns 8 and 9, and a third would need column 10.
    EXPECT_FALSE(right.shiftRight(empty));
    EXPECT_EQ(right.column, 7);
}

TEST(Piece, SettlesOntoTheStackAndStampsItsColourThere) {
    Playfield playfield;
    // Lies under the left end of the T, whose stem can still sink beside it: the bar stops in row
    // 14 and the stem fills (5, 15).
    playfield.setCell(4, 15, junkColour);
    Piece piece = loaded(shapeT);
    ASSERT_TRUE(piece.placeAtSpawn(playfield));
    piece.settle(playfield);
    EXPECT_EQ(piece.row, 13) << "the row of blocks rests on row 14";
    piece.stampInto(playfield);
    EXPECT_EQ(rowText(playfield, 14), "....###...");
    EXPECT_EQ(rowText(playfield, 15), "....##....");
    EXPECT_EQ(playfield.cellAt(5, 15), shapeT);
    EXPECT_FALSE(piece.stepDown(playfield));
}

TEST(Piece, NoPieceNeitherMovesNorCollidesNorStamps) {
    Playfield playfield;
    playfield.cells.fill(junkColour);
    Piece piece = loaded(shapeT);
    // The box keeps its blocks and the field is full, so only the test for a missing shape can
    // produce the results below.
    piece.shape = -1; // as a lock leaves it, blocks still in the box
    EXPECT_FALSE(piece.collides(playfield, piece.cells, 3, 0));
    EXPECT_FALSE(piece.shiftLeft(playfield));
    EXPECT_FALSE(piece.shiftRight(playfield));
    EXPECT_FALSE(piece.stepDown(playfield));
    EXPECT_FALSE(piece.rotateClockwise(playfield));
    EXPECT_FALSE(piece.rotateCounterClockwise(playfield));
    Playfield empty;
    piece.stampInto(empty);
    EXPECT_EQ(empty.lowestFullRow(), -1);
    EXPECT_EQ(empty.cells, Playfield{}.cells);

    piece.clear();
    EXPECT_EQ(boxText(piece), std::string(16, '.'));
    // Clearing sets row 0, not the spawn row; placing the piece sets that.
    EXPECT_EQ(std::make_pair(piece.column, piece.row), std::make_pair(3, 0));
}

TEST(Piece, LoadingAnUnknownShapeLeavesThePieceAsItWas) {
    // One below the valid numbers, one just past the seven shapes, and one far off.
    for (PieceShape unknown : {-1, 7, 200}) {
        Piece piece = loaded(shapeS);
        piece.column = 1;
        piece.row = 8;
        // The shape is checked before anything is written, so a refused load keeps cells, position
        // and shape.
        EXPECT_FALSE(piece.load(unknown, 2));
        EXPECT_EQ(piece.shape, shapeS);
        EXPECT_EQ(boxText(piece), boxText(loaded(shapeS)));
        EXPECT_EQ(std::make_pair(piece.column, piece.row), std::make_pair(1, 8));
    }
}

} // namespace
