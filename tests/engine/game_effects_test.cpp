/*
 * Steps the row-clear and game-over effects frame by frame against a recording view and compares
 * the rows they draw with exact lists. The recorded list is cleared before a step that is to be
 * checked, so it holds that step's drawing alone. The row-clear tests follow one row's size and
 * offset. The game-over tests also follow the playfield, which the effect empties as its rows
 * dissolve.
 */
#include "tests/engine/game_fixture.h"

#include <gtest/gtest.h>

namespace {

using ShrunkRow = RecordingView::ShrunkRow;

// The four diagonal copies of a row at distance d, in the order the effects must draw them, since
// the lists are compared element by element.
std::vector<ShrunkRow> scattered(int32_t row, int32_t d, int32_t percent) {
    return {{row, d, d, percent, TileStyle::Bright},
            {row, d, -d, percent, TileStyle::Bright},
            {row, -d, d, percent, TileStyle::Bright},
            {row, -d, -d, percent, TileStyle::Bright}};
}

class EffectTest : public GameTest {
protected:
    // The well and hidden rows the effects work on, as the game screen hands them over.
    GameRecord position;
};

using RowClearEffectTest = EffectTest;

// The size falls by 20 a frame while the row moves 17.5 pixels, cut to whole pixels: 17, 35, 52,
// 70. Size 0 is never drawn; reaching it ends the effect.
TEST_F(RowClearEffectTest, AnOrdinaryRowShrinksAndSlidesRightInFiveFrames) {
    RowClearEffect effect(12, false);
    const std::vector<ShrunkRow> frames = {
        {12, 0, 0, 100, TileStyle::Normal}, {12, 17, 0, 80, TileStyle::Normal}, {12, 35, 0, 60, TileStyle::Normal},
        {12, 52, 0, 40, TileStyle::Normal}, {12, 70, 0, 20, TileStyle::Normal},
    };
    for (const ShrunkRow& frame : frames) {
        ASSERT_FALSE(effect.isFinished());
        view.shrunkRows.clear();
        effect.drawStep(view, position.playfield);
        EXPECT_EQ(view.shrunkRows, std::vector<ShrunkRow>{frame});
    }
    EXPECT_TRUE(effect.isFinished());
    EXPECT_EQ(effect.percent, 0);
}

// Each frame adds 14 pixels and takes off 8 percent. The thirteenth is drawn at 100 - 12 * 8 = 4
// percent and leaves -4, so the end cannot be recognised by a percent of exactly 0.
TEST_F(RowClearEffectTest, AFourthRowBurstsIntoFourBrightCopiesForThirteenFrames) {
    RowClearEffect effect(19, true);
    const int32_t distances[] = {0, 14, 28, 42, 56, 70, 84, 98, 112, 126, 140, 154, 168};
    int32_t percent = 100;
    for (int32_t d : distances) {
        ASSERT_FALSE(effect.isFinished());
        view.shrunkRows.clear();
        effect.drawStep(view, position.playfield);
        EXPECT_EQ(view.shrunkRows, scattered(19, d, percent));
        percent -= 8;
    }
    EXPECT_TRUE(effect.isFinished());
    EXPECT_EQ(effect.percent, -4);
}

// The percent stays at 100, which shows that the effect is finished because of its row and not
// because it shrank away.
TEST_F(RowClearEffectTest, ARowOutsideTheWellIsFinishedAtOnceAndDrawsNothing) {
    for (int32_t row : {-1, 20}) {
        RowClearEffect effect(row, false);
        EXPECT_TRUE(effect.isFinished());
        effect.drawStep(view, position.playfield);
        EXPECT_TRUE(view.shrunkRows.empty());
        EXPECT_EQ(effect.percent, 100);
    }
}

using GameOverEffectTest = EffectTest;

// At size 20 a row has covered 80 percent of its flight. The expected distances match 6, 5 or 4
// pixels per level as the copies go from one to two to four: level 14 gives 14 * 6 * 0.8 = 67.2,
// cut to 67, and level 20 gives 20 * 4 * 0.8 = 64.
TEST_F(GameOverEffectTest, TheLevelReachedSetsHowFarARowFliesOnItsLastVisibleFrame) {
    struct Case {
        int32_t level;
        std::vector<ShrunkRow> lastVisible;
    };
    const std::vector<Case> cases = {
        {9, {{0, 0, 0, 20, TileStyle::Bright}}},
        {10, {{0, 48, 0, 20, TileStyle::Bright}}},
        {14, {{0, 67, 0, 20, TileStyle::Bright}}},
        {15, {{0, 60, 0, 20, TileStyle::Bright}, {0, -60, 0, 20, TileStyle::Bright}}},
        {20, scattered(0, 64, 20)},
        {30, scattered(0, 96, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameOverEffect effect;
        effect.reset(c.level);
        for (int32_t step = 0; step < 7; ++step)
            effect.step(view, position.playfield, position.hiddenRows);
        view.shrunkRows.clear();
        effect.step(view, position.playfield, position.hiddenRows); // row 0 at 80, row 1 at 60, ...
        // Rows 1 to 3 are dissolving in this step too, so only the leading entries, those of row
        // 0, are compared.
        const std::vector<ShrunkRow> row0(view.shrunkRows.begin(), view.shrunkRows.begin() + c.lastVisible.size());
        EXPECT_EQ(row0, c.lastVisible);
    }
}

// Row r begins on step 2r and is gone on step 2r + 9, counting from 0. Row 19 therefore goes on
// step 47, and step 48, the 49th, finds nothing left and finishes the effect.
TEST_F(GameOverEffectTest, RowsDissolveTopFirstTwoStepsApartAndTheWholeWellTakes49Steps) {
    position.playfield.setCell(6, 3, 2);
    // Each of these rows keeps one gap, in columns 5 to 9, so they hold blocks without being
    // complete.
    for (int32_t row = 15; row < wellRows; ++row)
        fillRowIn(position, row, 2, {row - 10});
    GameOverEffect effect;
    effect.reset(5);
    std::vector<int32_t> bounces;
    int32_t steps = 0;
    // The limit of 100 keeps an effect that never finishes from hanging the test.
    for (; !effect.isFinished() && steps < 100; ++steps) {
        view.shrunkRows.clear();
        const int32_t started = effect.rowsStarted;
        if (effect.step(view, position.playfield, position.hiddenRows))
            bounces.push_back(steps);
        if (steps % 2 == 0 && steps < 40) {
            EXPECT_EQ(effect.rowsStarted, started + 1);
            EXPECT_EQ(position.hiddenRows[static_cast<size_t>(steps / 2)], 1) << "row " << steps / 2 << " begins";
        }
        for (int32_t row = 0; row < wellRows; ++row) {
            const bool gone = steps >= 2 * row + 9;
            EXPECT_EQ(effect.progress[static_cast<size_t>(row)] == 100, gone) << "row " << row << " step " << steps;
            for (int32_t column = 0; gone && column < wellColumns; ++column)
                EXPECT_EQ(position.playfield.cellAt(column, row), emptyCell) << "row " << row << " step " << steps;
        }
    }
    EXPECT_EQ(steps, 49);
    EXPECT_EQ(effect.stepCount, 49);
    EXPECT_TRUE(view.shrunkRows.empty()) << "the last step finds nothing dissolving";
    // Row 3 holds a single block and goes on step 2 * 3 + 9 = 15; rows 15 to 19 go on steps 39 to
    // 47. Empty rows vanish without step returning true.
    EXPECT_EQ(bounces, (std::vector<int32_t>{15, 39, 41, 43, 45, 47})) << "only rows that held blocks are heard";
    EXPECT_EQ(position.playfield.cells, Playfield{}.cells);

    effect.step(view, position.playfield, position.hiddenRows);
    EXPECT_TRUE(effect.isFinished()) << "stays finished until the next reset";
    effect.reset(3);
    EXPECT_FALSE(effect.isFinished());
    EXPECT_EQ(effect.rowsStarted, 0);
    EXPECT_EQ(effect.progress, (std::array<int32_t, wellRows>{}));
}

// Row 4 begins on step 8 and is drawn ten times, the last at size 0 on step 17. The low level
// matters: one copy is drawn per step, where a higher level would list each size several times.
TEST_F(GameOverEffectTest, EachRowShrinksInTenthsAndIsDrawnWithItsOwnPlaceInTheWell) {
    GameOverEffect effect;
    effect.reset(1);
    std::vector<int32_t> row4Sizes;
    for (int32_t step = 0; step < 49; ++step) {
        view.shrunkRows.clear();
        effect.step(view, position.playfield, position.hiddenRows);
        for (const ShrunkRow& drawn : view.shrunkRows) {
            if (drawn.row == 4)
                row4Sizes.push_back(drawn.percent);
        }
    }
    EXPECT_EQ(row4Sizes, (std::vector<int32_t>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
}

} // namespace
