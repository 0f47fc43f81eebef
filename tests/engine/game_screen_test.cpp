#include "tests/engine/game_fixture.h"

#include "platform/soft_key_bar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Redraw = RecordingView::Redraw;
using Present = RecordingView::Present;

TEST(LevelTables, HoldTheirEndsBelowLevelOneAndAboveForty) {
    struct Case {
        int32_t level;
        int32_t gravity;
        int32_t junkInterval;
    };
    const std::vector<Case> cases = {
        {-5, 25, 255}, {0, 25, 255}, {1, 25, 255}, {5, 15, 255},  {10, 9, 255},
        {11, 8, 100},  {20, 4, 20},  {21, 4, 19},  {38, 1, 9},    {40, 1, 8},
        {45, 1, 8},    {50, 1, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gravityFor(c.level), c.gravity) << "level " << c.level;
        EXPECT_EQ(junkIntervalFor(c.level), c.junkInterval) << "level " << c.level;
    }
}

class GameScreenTest : public GameTest {
protected:
    // Ticks until the piece's rows are dealt with; the score each time a row's animation ends.
    std::vector<int32_t> scoresAsRowsEnd() {
        std::vector<int32_t> scores;
        for (int32_t i = 0; i < 500 && game.state != GameState::Spawning; ++i) {
            tick();
            if (game.state == GameState::RemovingRow)
                scores.push_back(game.score);
        }
        return scores;
    }

    // An O dropped into the gap of columns 4 and 5 of the bottom rows, locking on the next tick.
    void lockOIntoGap(int32_t fullRows) {
        for (int32_t row = wellRows - fullRows; row < wellRows; ++row)
            fillRow(row, {4, 5});
        placePiece(shapeO, 3, 17);
        game.gravityTicks = 0;
        tick();
    }
};

TEST_F(GameScreenTest, TheFirstPieceEntersWaitsEightTicksAndThenFallsARowEvery25Ticks) {
    start();
    EXPECT_EQ(game.state, GameState::Spawning);
    EXPECT_EQ(game.pieceCount, 1);
    EXPECT_TRUE(timerRunning());
    const Piece first = game.next;
    const Piece second = game.afterNext;

    tick();
    EXPECT_EQ(game.state, GameState::Falling);
    EXPECT_EQ(game.current.shape, first.shape);
    EXPECT_EQ(game.current.row, -1);
    EXPECT_EQ(game.next.shape, second.shape);
    EXPECT_EQ(game.preview.row, first.shape == shapeI ? 18 : 17) << "the preview rests on the floor";

    view.clear();
    ticks(8);
    EXPECT_EQ(view.redraws, std::vector<Redraw>(8, Redraw{nullptr, true, true, -1}));
    EXPECT_EQ(game.current.row, -1);

    std::vector<int32_t> falls;
    for (int32_t fallingTick = 1; fallingTick <= 80; ++fallingTick) {
        const int32_t row = game.current.row;
        tick();
        if (game.current.row != row)
            falls.push_back(fallingTick);
    }
    EXPECT_EQ(falls, (std::vector<int32_t>{25, 50, 75}));
    EXPECT_EQ(game.frameCount, 89);
}

TEST_F(GameScreenTest, TheHardPresetStartsWithTenJunkRowsAndFastGravity) {
    start(10, 8);
    EXPECT_EQ(game.level, 8);
    EXPECT_EQ(game.gravityInterval, 11);
    for (int32_t row = 0; row < wellRows; ++row) {
        int32_t junk = 0;
        for (int32_t column = 0; column < wellColumns; ++column)
            junk += game.playfield.cellAt(column, row) == junkColour;
        EXPECT_TRUE(row < 10 ? junk == 0 : junk >= 1 && junk <= 5) << "row " << row << " holds " << junk;
    }
}

TEST_F(GameScreenTest, TwoRowsAtLevelThreeScoreTheLockThenThirtyThenSixty) {
    start(0, 3);
    lockOIntoGap(2);
    EXPECT_EQ(game.state, GameState::ClearingRow);
    EXPECT_EQ(game.score, 15);
    EXPECT_EQ(scoresAsRowsEnd(), (std::vector<int32_t>{45, 105}));
    EXPECT_EQ(game.lines, 2);
    EXPECT_EQ(game.chain, 2);
    EXPECT_EQ(game.playfield.lowestFullRow(), -1);
    EXPECT_EQ(game.playfield.cells, Playfield{}.cells);
}

TEST_F(GameScreenTest, FourRowsAtLevelOneScoreTenTwentyThirtyFortyAndTheFourthBursts) {
    start();
    for (int32_t row = 16; row < wellRows; ++row)
        fillRow(row, {0});
    game.playfield.setCell(3, 15, 6);
    placePiece(shapeI, -2, 16, 1);
    tick();
    ASSERT_EQ(game.state, GameState::ClearingRow);
    EXPECT_EQ(game.score, 5);

    std::vector<int32_t> scores;
    std::vector<int32_t> rows;
    std::vector<int32_t> scatter;
    while (game.state != GameState::Spawning) {
        const bool hadEffect = game.rowClearEffect != nullptr;
        tick();
        if (!hadEffect && game.rowClearEffect) {
            rows.push_back(game.rowClearEffect->row);
            scatter.push_back(game.rowClearEffect->scatter);
        }
        if (game.state == GameState::RemovingRow)
            scores.push_back(game.score);
    }
    EXPECT_EQ(scores, (std::vector<int32_t>{15, 35, 65, 105}));
    EXPECT_EQ(rows, (std::vector<int32_t>{19, 19, 19, 19})) << "each row comes down before it clears";
    EXPECT_EQ(scatter, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(game.lines, 4);
    EXPECT_EQ(game.playfield.cellAt(3, 19), 6);
}

TEST_F(GameScreenTest, ARowAnimatesWithoutItselfThenIsEmptiedAndClosedUpOneTickEach) {
    start();
    lockOIntoGap(1);
    EXPECT_EQ(view.redraws.back(), (Redraw{nullptr, true, false, -1})) << "a lock with a full row redraws all";
    view.clear();

    ticks(5);
    EXPECT_EQ(view.redraws, std::vector<Redraw>(5, Redraw{nullptr, false, false, 19}));
    EXPECT_EQ(view.presents, std::vector<Present>(5, Present{nullptr, false}));
    ASSERT_EQ(view.shrunkRows.size(), 5u);
    EXPECT_EQ(view.shrunkRows.back(), (RecordingView::ShrunkRow{19, 70, 0, 20, TileStyle::Normal}));
    EXPECT_EQ(game.lines, 0);

    view.clear();
    tick();
    EXPECT_EQ(game.state, GameState::RemovingRow);
    EXPECT_EQ(game.lines, 1);
    EXPECT_EQ(game.rowClearEffect, nullptr);
    tick();
    EXPECT_EQ(game.state, GameState::CollapsingRows);
    EXPECT_NE(game.playfield.cellAt(4, 18), emptyCell) << "emptied, not yet closed up";
    tick();
    EXPECT_EQ(game.state, GameState::ClearingRow);
    EXPECT_EQ(game.playfield.cellAt(4, 19), shapeO);
    tick();
    EXPECT_EQ(game.state, GameState::Spawning);
    EXPECT_EQ(view.redraws, (std::vector<Redraw>{{nullptr, true, false, 19},
                                                 {nullptr, true, false, -1},
                                                 {nullptr, true, false, -1},
                                                 {nullptr, true, false, -1}}));
    EXPECT_TRUE(view.presents.empty());
}

TEST_F(GameScreenTest, AStartLevelBelowOnePlaysAsLevelOne) {
    for (int32_t startLevel : {0, -1, INT32_MIN}) {
        SCOPED_TRACE("start level " + std::to_string(startLevel));
        start(0, startLevel);
        EXPECT_EQ(game.level, 1);
        EXPECT_EQ(game.gravityInterval, 25);
        lockOIntoGap(1);
        EXPECT_EQ(game.score, 5);
        EXPECT_EQ(scoresAsRowsEnd(), std::vector<int32_t>{15});
    }
}

TEST_F(GameScreenTest, TheTenthRowRaisesTheLevelWithItsBonusAndGravity) {
    for (bool changeBackgrounds : {true, false}) {
        SCOPED_TRACE(changeBackgrounds ? "backgrounds change" : "backgrounds stay");
        options.changeBackgrounds = changeBackgrounds;
        start(0, 4);
        game.lines = 9;
        lockOIntoGap(1);
        view.clear();
        while (game.state != GameState::RemovingRow)
            tick();
        EXPECT_EQ(game.score, 20 + 40);
        view.clear();
        tick();
        EXPECT_EQ(game.state, GameState::CollapsingRows);
        EXPECT_EQ(game.level, 5);
        EXPECT_EQ(game.score, 20 + 40 + 100);
        EXPECT_EQ(game.gravityInterval, 15);
        EXPECT_EQ(view.levelsChosen, changeBackgrounds ? std::vector<int32_t>{5} : std::vector<int32_t>{});
        EXPECT_TRUE(view.redraws.empty()) << "the rising tick draws nothing";
        EXPECT_TRUE(tickUntil(GameState::Spawning));
        EXPECT_EQ(game.level, 5);
    }
}

TEST_F(GameScreenTest, JunkRowsComeOnTheirScheduleOnlyWithTheOptionOn) {
    struct Case {
        bool junkRows;
        int32_t level;
        int32_t piecesBefore;
        bool junk;
    };
    const std::vector<Case> cases = {
        {true, 11, 99, true}, {true, 11, 98, false}, {false, 11, 99, false}, {true, 11, 199, true},
        {true, 1, 254, true}, {true, 45, 15, true},  {false, 45, 15, false}, {true, 45, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " after " + std::to_string(c.piecesBefore) +
                     (c.junkRows ? " with junk rows" : " without"));
        options.junkRows = c.junkRows;
        start(0, c.level);
        game.pieceCount = c.piecesBefore;
        game.playfield.setCell(9, 0, 3);
        lockOIntoGap(0);
        EXPECT_EQ(game.state, GameState::Spawning);
        EXPECT_EQ(game.pieceCount, c.piecesBefore + 1);
        const int32_t oTop = c.junk ? 17 : 18;
        EXPECT_EQ(game.playfield.cellAt(4, oTop), shapeO);
        EXPECT_EQ(game.playfield.cellAt(5, oTop + 1), shapeO);
        EXPECT_EQ(game.playfield.cellAt(9, 0), c.junk ? emptyCell : 3) << "the top row is lost";
        EXPECT_EQ(game.delayTicks, c.junk ? 5 : 0);
        int32_t junkCells = 0;
        for (int32_t column = 0; column < wellColumns; ++column)
            junkCells += game.playfield.cellAt(column, 19) == junkColour;
        EXPECT_EQ(junkCells > 0, c.junk);
    }
}

TEST_F(GameScreenTest, ARestingPieceLocksAtTheFirstGravityStepUnlessAGraceRuns) {
    start();
    placePiece(shapeO, 3, 17);
    tick();
    EXPECT_EQ(game.current.shape, -1);
    EXPECT_EQ(game.pieceCount, 2);
    EXPECT_EQ(game.score, 5);
}

TEST_F(GameScreenTest, APieceKeptMovingLocksAtTheFirstGravityStepMoreThan2000MsIntoItsGrace) {
    start(0, 20); // four ticks a row
    placePiece(shapeO, 3, 17);
    press(VK_LEFT);
    const uint32_t graceStart = game.lockGraceStart;
    ASSERT_EQ(graceStart, tickCount());
    bool locked = false;
    for (int32_t i = 1; i <= 200 && !locked; ++i) {
        const bool gravityTick = game.gravityTicks % game.gravityInterval == 0;
        tick();
        locked = game.current.shape == -1;
        const uint32_t elapsed = tickCount() - graceStart;
        if (locked) {
            EXPECT_TRUE(gravityTick);
            EXPECT_GT(elapsed, 2000u);
        } else if (gravityTick) {
            EXPECT_LE(elapsed, 2000u) << "a gravity step this late should have locked";
        }
        if (i % 9 == 0)
            press(i % 18 == 0 ? VK_LEFT : VK_RIGHT);
    }
    EXPECT_TRUE(locked);
}

TEST_F(GameScreenTest, AGraceThatRunsOutLetsTheNextGravityStepLock) {
    start(0, 20);
    placePiece(shapeO, 3, 17);
    game.gravityTicks = 1;
    press(VK_LEFT);
    ticks(11); // the gravity steps of ticks 4 and 8 find the grace running
    EXPECT_NE(game.current.shape, -1);
    tick(); // it ran out on tick 10
    EXPECT_EQ(game.current.shape, -1);
}

TEST_F(GameScreenTest, TheGraceCapIncludesItsLastMillisecond) {
    start(0, 20);
    placePiece(shapeO, 3, 17);
    press(VK_LEFT);
    host.advance(2000 - gameTimerPeriodMs);
    tick();
    EXPECT_NE(game.current.shape, -1) << "2000 ms into the grace";
    press(VK_RIGHT);
    game.gravityTicks = 0;
    host.advance(1);
    game.onTimer(gameTimerId);
    EXPECT_EQ(game.current.shape, -1) << "2001 ms into the grace";
}

TEST_F(GameScreenTest, PausingGreysTheWellAndStopsTheTimerAndResumingRestoresItExactly) {
    const SoftKeyButtonSpec buttons[] = {{40047, "Game"}, {pauseCommand, "Pause", true}};
    ASSERT_NE(createSoftKeyBar(window, buttons), noWindow);
    start(3, 1);
    ticks(20);
    game.playfield.setCell(0, 5, 4);
    const Playfield before = game.playfield;
    const Piece current = game.current;
    EXPECT_TRUE(game.isSoftKeyVisible(pauseCommand));

    view.clear();
    game.pause();
    EXPECT_TRUE(game.paused);
    EXPECT_EQ(std::ranges::count(game.playfield.cells, junkColour), wellCellCount);
    EXPECT_FALSE(timerRunning());
    EXPECT_EQ(view.redraws, (std::vector<Redraw>{{nullptr, true, false, -1}}));
    char text[16];
    game.getSoftKeyText(pauseCommand, text, sizeof text);
    EXPECT_STREQ(text, "Unpause");

    game.pause();
    EXPECT_EQ(view.redraws.size(), 1u) << "a second pause does nothing";

    game.unpause();
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(game.playfield.cells, before.cells);
    EXPECT_EQ(game.current.row, current.row);
    EXPECT_TRUE(timerRunning());
    EXPECT_EQ(view.redraws.back(), (Redraw{nullptr, true, false, -1}));
    game.getSoftKeyText(pauseCommand, text, sizeof text);
    EXPECT_STREQ(text, "Pause");
}

TEST_F(GameScreenTest, NeitherAGameNotStartedNorALostOneCanBePaused) {
    game.pause();
    EXPECT_FALSE(game.paused) << "before the first game";
    start();
    loseTheGame();
    ASSERT_EQ(game.state, GameState::GameOver);
    const Playfield before = game.playfield;
    game.pause();
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(game.playfield.cells, before.cells);
}

TEST_F(GameScreenTest, ResumingAGameThatIsNotPausedLeavesTheWellAlone) {
    start();
    game.playfield.setCell(2, 19, 4);
    const Playfield before = game.playfield;
    game.unpause();
    EXPECT_EQ(game.playfield.cells, before.cells);
}

TEST_F(GameScreenTest, OnlyTheGameTimerTicks) {
    start();
    game.onTimer(gameTimerId + 1);
    EXPECT_EQ(game.frameCount, 0);
    EXPECT_EQ(game.state, GameState::Spawning);
    sendMessage(window, WM_TIMER, gameTimerId, 0);
    EXPECT_EQ(game.frameCount, 1);
    EXPECT_EQ(game.state, GameState::Falling);
}

TEST_F(GameScreenTest, APieceThatCannotEnterEndsTheGameAndTheStackDissolvesIn49Steps) {
    start(0, 7);
    game.score = 1234;
    loseTheGame();
    EXPECT_EQ(game.state, GameState::GameOver);
    EXPECT_EQ(game.current.shape, -1);
    EXPECT_EQ(game.gameOverEffect.levelReached, 7);
    EXPECT_EQ(game.score, 1234);
    EXPECT_EQ(view.redraws.back(), (Redraw{nullptr, true, false, -1}));

    view.clear();
    int32_t ticksRun = 0;
    for (; timerRunning() && ticksRun < 100; ++ticksRun)
        tick();
    EXPECT_EQ(ticksRun, 50) << "49 steps, then the tick that stops the timer";
    EXPECT_EQ(game.gameOverEffect.stepCount, 49);
    EXPECT_EQ(game.playfield.cells, Playfield{}.cells);
    EXPECT_EQ(std::ranges::count(game.hiddenRows, 1), wellRows);
    ASSERT_EQ(view.redraws.size(), 50u);
    ASSERT_EQ(view.presents.size(), 49u);
    EXPECT_NE(view.redraws.front().target, nullptr) << "the animation draws into the window's own surface";
    EXPECT_EQ(view.redraws.front(), (Redraw{view.presents.front().target, false, false, -1}));
    EXPECT_EQ(view.redraws.back(), (Redraw{nullptr, true, false, -1}));
    EXPECT_EQ(game.score, 1234);
    EXPECT_EQ(game.level, 7);
}

TEST_F(GameScreenTest, ANewGameStartsAfreshWhateverTheLastOneLeft) {
    start(0, 30);
    lockOIntoGap(1);
    tick();
    ASSERT_NE(game.rowClearEffect, nullptr);
    game.hiddenRows[4] = 1;
    game.lockGraceTicks = 3;
    view.clear();

    start(0, 2);
    EXPECT_EQ(game.rowClearEffect, nullptr);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.gravityInterval, 22);
    EXPECT_EQ(game.lockGraceTicks, 0);
    EXPECT_EQ(game.hiddenRows, (std::array<int32_t, wellRows>{}));
    EXPECT_EQ(game.playfield.cells, Playfield{}.cells);
    EXPECT_EQ(game.current.shape, -1);
    EXPECT_EQ(game.preview.shape, -1);
    EXPECT_NE(game.next.shape, -1);
    EXPECT_NE(game.afterNext.shape, -1);
    EXPECT_EQ(game.gameOverEffect.levelReached, 1);
    EXPECT_EQ(view.forgotLevelPicture, 2);
    EXPECT_EQ(view.levelsChosen, (std::vector<int32_t>{2}));
    EXPECT_TRUE(timerRunning());
}

TEST_F(GameScreenTest, DeactivatingStopsTheTimerAndGivesUpTheDrawingButKeepsTheGame) {
    start();
    lockOIntoGap(1);
    tick();
    ASSERT_NE(game.rowClearEffect, nullptr);
    game.onDeactivate();
    EXPECT_FALSE(timerRunning());
    EXPECT_EQ(game.rowClearEffect, nullptr);
    EXPECT_EQ(view.released, 1);
    EXPECT_EQ(game.state, GameState::ClearingRow);
    EXPECT_EQ(game.score, 5);
}

} // namespace
