/*
 * Checks the course of a game from tick to tick: entry, gravity, locking, scoring, row clearing,
 * junk rows, pause, game over and restart, together with the redraws each one asks for. A piece
 * goes from Spawning to Falling and locks; a full row then passes through ClearingRow, RemovingRow
 * and CollapsingRows before the next Spawning. Tests set up a position by editing the record,
 * advance it with tick, and read both the record and what the view recorded. The view is cleared
 * just before the step of interest, so that earlier redraws do not count.
 */
#include "tests/engine/game_fixture.h"

#include "platform/phone/soft_key_bar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Redraw = RecordingView::Redraw;
using Shown = RecordingView::Shown;
using Present = RecordingView::Present;

// Levels below 1 read the entry for level 1, and levels above 40 the one for 40. Gravity is the
// number of ticks a row takes, so it shrinks as the level rises, from 25 to 1.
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
        // RemovingRow lasts a single tick, so each row adds one score. The limit of 500 ticks
        // keeps a row that never finishes from hanging the test.
        for (int32_t i = 0; i < 500 && game.record().state != GameState::Spawning; ++i) {
            tick();
            if (game.record().state == GameState::RemovingRow)
                scores.push_back(game.record().score);
        }
        return scores;
    }

    // An O dropped into the gap of columns 4 and 5 of the bottom rows, locking on the next tick.
    void lockOIntoGap(int32_t fullRows) {
        for (int32_t row = wellRows - fullRows; row < wellRows; ++row)
            fillRow(row, {4, 5});
        // The blocks lie in rows 18 and 19. With one full row the upper half of the O is left
        // over, with two nothing is left, and with none the O just locks.
        placePiece(shapeO, 3, 17);
        // A gravity step comes on a tick that finds this count at a multiple of the interval. Zero
        // makes the very next tick one, whatever the level.
        edit([&](GameRecord& g) { g.gravityTicks = 0; });
        tick();
    }
};

TEST_F(GameScreenTest, TheFirstPieceEntersWaitsEightTicksAndThenFallsARowEvery25Ticks) {
    start();
    EXPECT_EQ(game.record().state, GameState::Spawning);
    EXPECT_EQ(game.record().pieceCount, 1);
    EXPECT_TRUE(timerRunning());
    // Kept before the tick, because the entry moves both along: next becomes the current piece and
    // afterNext becomes next.
    const Piece first = game.record().next;
    const Piece second = game.record().afterNext;

    tick();
    EXPECT_EQ(game.record().state, GameState::Falling);
    EXPECT_EQ(game.record().current.shape, first.shape);
    EXPECT_EQ(game.record().current.row, -1);
    EXPECT_EQ(game.record().next.shape, second.shape);
    EXPECT_EQ(game.record().preview.row, first.shape == shapeI ? 18 : 17) << "the preview rests on the floor";

    view.clear();
    // During the entry delay the well is redrawn on each tick although the piece stays in place.
    ticks(8);
    EXPECT_EQ(view.shown(), std::vector<Shown>(8, Shown::well));
    EXPECT_EQ(game.record().current.row, -1);

    std::vector<int32_t> falls;
    for (int32_t fallingTick = 1; fallingTick <= 80; ++fallingTick) {
        const int32_t row = game.record().current.row;
        tick();
        if (game.record().current.row != row)
            falls.push_back(fallingTick);
    }
    EXPECT_EQ(falls, (std::vector<int32_t>{25, 50, 75}));
    // One tick for the entry, 8 of delay and 80 of falling make 89.
    EXPECT_EQ(game.record().frameCount, 89);
}

TEST_F(GameScreenTest, TheHardPresetStartsWithTenJunkRowsAndFastGravity) {
    start(10, 8);
    EXPECT_EQ(game.record().level, 8);
    EXPECT_EQ(game.record().gravityInterval, 11);
    for (int32_t row = 0; row < wellRows; ++row) {
        int32_t junk = 0;
        for (int32_t column = 0; column < wellColumns; ++column)
            junk += game.record().playfield.cellAt(column, row) == junkColour;
        // The ten junk rows fill rows 10 to 19. Each has at least one junk cell and at most five,
        // so none of them starts out full.
        EXPECT_TRUE(row < 10 ? junk == 0 : junk >= 1 && junk <= 5) << "row " << row << " holds " << junk;
    }
}

TEST_F(GameScreenTest, TwoRowsAtLevelThreeScoreTheLockThenThirtyThenSixty) {
    start(0, 3);
    lockOIntoGap(2);
    EXPECT_EQ(game.record().state, GameState::ClearingRow);
    // The lock scores 5 times the level, so 15 here. The first row adds 10 times the level and the
    // second 20 times: 15 + 30 = 45, and 45 + 60 = 105.
    EXPECT_EQ(game.record().score, 15);
    EXPECT_EQ(scoresAsRowsEnd(), (std::vector<int32_t>{45, 105}));
    EXPECT_EQ(game.record().lines, 2);
    EXPECT_EQ(game.record().chain, 2);
    EXPECT_EQ(game.record().playfield.lowestFullRow(), -1);
    // The O went entirely into the two cleared rows, so the well must be empty again.
    EXPECT_EQ(game.record().playfield.cells, Playfield{}.cells);
}

TEST_F(GameScreenTest, FourRowsAtLevelOneScoreTenTwentyThirtyFortyAndTheFourthBursts) {
    start();
    for (int32_t row = 16; row < wellRows; ++row)
        fillRow(row, {0});
    // A marker above the stack. It has to come down four rows, from 15 to 19, once all the rows
    // are gone.
    edit([&](GameRecord& g) { g.playfield.setCell(3, 15, 6); });
    placePiece(shapeI, -2, 16, 1);
    tick();
    ASSERT_EQ(game.record().state, GameState::ClearingRow);
    EXPECT_EQ(game.record().score, 5);

    std::vector<int32_t> scores;
    std::vector<int32_t> rows;
    std::vector<int32_t> scatter;
    while (game.record().state != GameState::Spawning) {
        // The effect is gone between two rows, so a change from none to one marks the start of the
        // next row's animation.
        const bool hadEffect = game.rowClearEffect() != nullptr;
        tick();
        if (!hadEffect && game.rowClearEffect()) {
            rows.push_back(game.rowClearEffect()->row);
            scatter.push_back(game.rowClearEffect()->scatter);
        }
        if (game.record().state == GameState::RemovingRow)
            scores.push_back(game.record().score);
    }
    // After the 5 for the lock, the rows add 10, 20, 30 and 40.
    EXPECT_EQ(scores, (std::vector<int32_t>{15, 35, 65, 105}));
    EXPECT_EQ(rows, (std::vector<int32_t>{19, 19, 19, 19})) << "each row comes down before it clears";
    EXPECT_EQ(scatter, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(game.record().lines, 4);
    EXPECT_EQ(game.record().playfield.cellAt(3, 19), 6);
}

// One row takes nine ticks after the lock: five of animation, then one each to count it, empty it,
// move the rows above down, and find no further full row.
TEST_F(GameScreenTest, ARowAnimatesWithoutItselfThenIsEmptiedAndClosedUpOneTickEach) {
    start();
    lockOIntoGap(1);
    EXPECT_EQ(view.shown().back(), Shown::screen) << "a lock with a full row redraws all";
    view.clear();

    ticks(5);
    // The row being animated is left out of the redraw and drawn separately as a shrunk row, so
    // each tick has one redraw, one shrunk row and one present.
    EXPECT_EQ(view.redraws, std::vector<Redraw>(5, Redraw{nullptr, false, false, 19}));
    EXPECT_EQ(view.presents, std::vector<Present>(5, Present{nullptr, false}));
    ASSERT_EQ(view.shrunkRows.size(), 5u);
    EXPECT_EQ(view.shrunkRows.back(), (RecordingView::ShrunkRow{19, 70, 0, 20, TileStyle::Normal}));
    // The row is counted when its animation ends, not when the piece locks.
    EXPECT_EQ(game.record().lines, 0);

    view.clear();
    tick();
    EXPECT_EQ(game.record().state, GameState::RemovingRow);
    EXPECT_EQ(game.record().lines, 1);
    EXPECT_EQ(game.rowClearEffect(), nullptr);
    tick();
    EXPECT_EQ(game.record().state, GameState::CollapsingRows);
    EXPECT_NE(game.record().playfield.cellAt(4, 18), emptyCell) << "emptied, not yet closed up";
    tick();
    EXPECT_EQ(game.record().state, GameState::ClearingRow);
    // The upper half of the O, at row 18 until now, has moved down to the floor.
    EXPECT_EQ(game.record().playfield.cellAt(4, 19), shapeO);
    tick();
    EXPECT_EQ(game.record().state, GameState::Spawning);
    EXPECT_EQ(view.shown(), std::vector<Shown>(4, Shown::screen));
    EXPECT_EQ(view.redraws.front().skipRow, 19) << "the row's last redraw leaves it out";
    EXPECT_TRUE(view.presents.empty());
}

TEST_F(GameScreenTest, AStartLevelBelowOnePlaysAsLevelOne) {
    for (int32_t startLevel : {0, -1, INT32_MIN}) {
        SCOPED_TRACE("start level " + std::to_string(startLevel));
        start(0, startLevel);
        EXPECT_EQ(game.record().level, 1);
        EXPECT_EQ(game.record().gravityInterval, 25);
        // The score shows the level in use: 5 for the lock and 10 for the row are the amounts of
        // level 1.
        lockOIntoGap(1);
        EXPECT_EQ(game.record().score, 5);
        EXPECT_EQ(scoresAsRowsEnd(), std::vector<int32_t>{15});
    }
}

TEST_F(GameScreenTest, TheTenthRowRaisesTheLevelWithItsBonusAndGravity) {
    for (bool changeBackgrounds : {true, false}) {
        SCOPED_TRACE(changeBackgrounds ? "backgrounds change" : "backgrounds stay");
        options.changeBackgrounds = changeBackgrounds;
        start(0, 4);
        // One row short of ten, so the single row cleared next is the tenth.
        edit([&](GameRecord& g) { g.lines = 9; });
        lockOIntoGap(1);
        view.clear();
        while (game.record().state != GameState::RemovingRow)
            tick();
        // The row is still paid at the old level: 5 times 4 for the lock and 10 times 4 for the
        // row. The rise and its bonus of 100 come one tick later.
        EXPECT_EQ(game.record().score, 20 + 40);
        // Cleared again right before the rising tick, so that the lists below hold that tick
        // alone.
        view.clear();
        tick();
        EXPECT_EQ(game.record().state, GameState::CollapsingRows);
        EXPECT_EQ(game.record().level, 5);
        EXPECT_EQ(game.record().score, 20 + 40 + 100);
        EXPECT_EQ(game.record().gravityInterval, 15);
        EXPECT_EQ(view.levelsChosen, changeBackgrounds ? std::vector<int32_t>{5} : std::vector<int32_t>{});
        EXPECT_TRUE(view.redraws.empty()) << "the rising tick draws nothing";
        EXPECT_TRUE(tickUntil(GameState::Spawning));
        EXPECT_EQ(game.record().level, 5);
    }
}

TEST_F(GameScreenTest, JunkRowsComeOnTheirScheduleOnlyWithTheOptionOn) {
    struct Case {
        bool junkRows;
        int32_t level;
        int32_t piecesBefore;
        bool junk;
    };
    // Junk comes when the piece count after the lock is a multiple of the level's interval. At
    // level 11 that is 100, so 99 pieces before give junk and 98 do not; at level 45 it is 8, so
    // 15 before make 16 and bring it, while 14 do not.
    const std::vector<Case> cases = {
        {true, 11, 99, true}, {true, 11, 98, false}, {false, 11, 99, false}, {true, 11, 199, true},
        {true, 1, 254, true}, {true, 45, 15, true},  {false, 45, 15, false}, {true, 45, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " after " + std::to_string(c.piecesBefore) +
                     (c.junkRows ? " with junk rows" : " without"));
        options.junkRows = c.junkRows;
        start(0, c.level);
        edit([&](GameRecord& g) {
            g.pieceCount = c.piecesBefore;
            // A marker in the top row, which is pushed out when a junk row comes in at the bottom.
            g.playfield.setCell(9, 0, 3);
        });
        lockOIntoGap(0);
        EXPECT_EQ(game.record().state, GameState::Spawning);
        EXPECT_EQ(game.record().pieceCount, c.piecesBefore + 1);
        // The junk row lifts the stack by one, so the O's upper blocks move from row 18 to 17.
        const int32_t oTop = c.junk ? 17 : 18;
        EXPECT_EQ(game.record().playfield.cellAt(4, oTop), shapeO);
        EXPECT_EQ(game.record().playfield.cellAt(5, oTop + 1), shapeO);
        EXPECT_EQ(game.record().playfield.cellAt(9, 0), c.junk ? emptyCell : 3) << "the top row is lost";
        EXPECT_EQ(game.record().delayTicks, c.junk ? 5 : 0);
        int32_t junkCells = 0;
        for (int32_t column = 0; column < wellColumns; ++column)
            junkCells += game.record().playfield.cellAt(column, 19) == junkColour;
        EXPECT_EQ(junkCells > 0, c.junk);
    }
}

TEST_F(GameScreenTest, ARestingPieceLocksAtTheFirstGravityStepUnlessAGraceRuns) {
    start();
    placePiece(shapeO, 3, 17);
    // The first tick after the piece is placed is a gravity step, and with no move made there is
    // no grace to hold it off.
    tick();
    EXPECT_EQ(game.record().current.shape, -1);
    EXPECT_EQ(game.record().pieceCount, 2);
    EXPECT_EQ(game.record().score, 5);
}

// Moves keep refilling the 10 grace ticks, so only the time since the grace began can end it. The
// lock then waits for a gravity step, and the loop checks both sides of the limit on those steps.
TEST_F(GameScreenTest, APieceKeptMovingLocksAtTheFirstGravityStepMoreThan2000MsIntoItsGrace) {
    start(0, 20); // four ticks a row
    placePiece(shapeO, 3, 17);
    press(VK_LEFT);
    const uint32_t graceStart = game.record().lockGraceStart;
    ASSERT_EQ(graceStart, tickCount());
    bool locked = false;
    for (int32_t i = 1; i <= 200 && !locked; ++i) {
        // Worked out before the tick, which changes the count.
        const bool gravityTick = game.record().gravityTicks % game.record().gravityInterval == 0;
        tick();
        locked = game.record().current.shape == -1;
        const uint32_t elapsed = tickCount() - graceStart;
        if (locked) {
            EXPECT_TRUE(gravityTick);
            EXPECT_GT(elapsed, 2000u);
        } else if (gravityTick) {
            EXPECT_LE(elapsed, 2000u) << "a gravity step this late should have locked";
        }
        // A press on every ninth tick comes before the 10 ticks run out. Right at 9 and left at 18
        // keep the O going between columns 2 and 3, so each move succeeds.
        if (i % 9 == 0)
            press(i % 18 == 0 ? VK_LEFT : VK_RIGHT);
    }
    EXPECT_TRUE(locked);
}

TEST_F(GameScreenTest, AGraceThatRunsOutLetsTheNextGravityStepLock) {
    start(0, 20);
    placePiece(shapeO, 3, 17);
    // Starting from 1 puts the gravity steps of a four-tick row on ticks 4, 8 and 12, so the grace
    // ends between two of them and tick 12 is the one that locks.
    edit([&](GameRecord& g) { g.gravityTicks = 1; });
    press(VK_LEFT);
    ticks(11); // the gravity steps of ticks 4 and 8 find the grace running
    EXPECT_NE(game.record().current.shape, -1);
    tick(); // it ran out on tick 10
    EXPECT_EQ(game.record().current.shape, -1);
}

TEST_F(GameScreenTest, TheGraceCapIncludesItsLastMillisecond) {
    start(0, 20);
    placePiece(shapeO, 3, 17);
    press(VK_LEFT);
    // Leaves one timer period for the tick itself to add, so the gravity step falls on exactly
    // 2000 ms.
    host.advance(2000 - gameTimerPeriodMs);
    tick();
    EXPECT_NE(game.record().current.shape, -1) << "2000 ms into the grace";
    press(VK_RIGHT);
    // Makes the next tick a gravity step too. The move before it has refilled the grace ticks, so
    // only the time limit can cause the lock.
    edit([&](GameRecord& g) { g.gravityTicks = 0; });
    host.advance(1);
    // Called directly because tick would add a whole timer period, and the step must come just 1
    // ms after the last one.
    game.onTimer(gameTimerId);
    EXPECT_EQ(game.record().current.shape, -1) << "2001 ms into the grace";
}

TEST_F(GameScreenTest, PausingGreysTheWellAndStopsTheTimerAndResumingRestoresItExactly) {
    // Pause starts out hidden, so finding it visible after start shows that starting a game
    // reveals it.
    const SoftKeyButton buttons[] = {{40047, "Game"}, {pauseCommand, "Pause", TBSTATE_HIDDEN}};
    ASSERT_NE(createSoftKeyBar(window, buttons), noWindow);
    start(3, 1);
    ticks(20);
    // A cell that no new game would hold at this spot, to show that the well itself comes back and
    // not a fresh one.
    edit([&](GameRecord& g) { g.playfield.setCell(0, 5, 4); });
    const Playfield before = game.record().playfield;
    const Piece current = game.record().current;
    EXPECT_TRUE(game.isSoftKeyVisible(pauseCommand));

    view.clear();
    game.pause();
    EXPECT_TRUE(game.record().paused);
    EXPECT_EQ(std::count(game.record().playfield.cells.begin(), game.record().playfield.cells.end(), junkColour), wellCellCount);
    EXPECT_FALSE(timerRunning());
    EXPECT_EQ(view.shown(), std::vector<Shown>{Shown::screen});
    char text[16];
    game.getSoftKeyText(pauseCommand, text, sizeof text);
    EXPECT_STREQ(text, "Unpause");

    // A second pause must not take the grey well for the real one, or the resume below would bring
    // back grey.
    game.pause();
    EXPECT_EQ(view.redraws.size(), 1u) << "a second pause does nothing";

    game.unpause();
    EXPECT_FALSE(game.record().paused);
    EXPECT_EQ(game.record().playfield.cells, before.cells);
    EXPECT_EQ(game.record().current.row, current.row);
    EXPECT_TRUE(timerRunning());
    EXPECT_EQ(view.shown().back(), Shown::screen);
    game.getSoftKeyText(pauseCommand, text, sizeof text);
    EXPECT_STREQ(text, "Pause");
}

TEST_F(GameScreenTest, NeitherAGameNotStartedNorALostOneCanBePaused) {
    game.pause();
    EXPECT_FALSE(game.record().paused) << "before the first game";
    start();
    loseTheGame();
    ASSERT_EQ(game.record().state, GameState::GameOver);
    // The lost game's stack has to stay as it is for the end animation, so a refused pause must
    // not grey it.
    const Playfield before = game.record().playfield;
    game.pause();
    EXPECT_FALSE(game.record().paused);
    EXPECT_EQ(game.record().playfield.cells, before.cells);
}

TEST_F(GameScreenTest, ResumingAGameThatIsNotPausedLeavesTheWellAlone) {
    start();
    // Resuming restores a well kept from a pause. Without a pause that would overwrite the current
    // one, and this cell would be lost.
    edit([&](GameRecord& g) { g.playfield.setCell(2, 19, 4); });
    const Playfield before = game.record().playfield;
    game.unpause();
    EXPECT_EQ(game.record().playfield.cells, before.cells);
}

TEST_F(GameScreenTest, OnlyTheGameTimerTicks) {
    start();
    game.onTimer(gameTimerId + 1);
    EXPECT_EQ(game.record().frameCount, 0);
    EXPECT_EQ(game.record().state, GameState::Spawning);
    // The same timer id through the window message, to show that WM_TIMER reaches the same tick.
    sendMessage(window, WM_TIMER, gameTimerId, 0);
    EXPECT_EQ(game.record().frameCount, 1);
    EXPECT_EQ(game.record().state, GameState::Falling);
}

TEST_F(GameScreenTest, APieceThatCannotEnterEndsTheGameAndTheStackDissolvesIn49Steps) {
    start(0, 7);
    edit([&](GameRecord& g) { g.score = 1234; });
    // The loss itself adds no score, and the level at that moment is kept for the end animation.
    loseTheGame();
    EXPECT_EQ(game.record().state, GameState::GameOver);
    EXPECT_EQ(game.record().current.shape, -1);
    EXPECT_EQ(game.gameOverEffect().levelReached, 7);
    EXPECT_EQ(game.record().score, 1234);
    EXPECT_EQ(view.shown().back(), Shown::screen);

    view.clear();
    int32_t ticksRun = 0;
    for (; timerRunning() && ticksRun < 100; ++ticksRun)
        tick();
    EXPECT_EQ(ticksRun, 50) << "49 steps, then the tick that stops the timer";
    EXPECT_EQ(game.gameOverEffect().stepCount, 49);
    EXPECT_EQ(game.record().playfield.cells, Playfield{}.cells);
    EXPECT_EQ(std::count(game.record().hiddenRows.begin(), game.record().hiddenRows.end(), 1), wellRows);
    // The 49 steps each redraw and present, and the last tick redraws the whole screen without a
    // present, which makes 50 redraws.
    ASSERT_EQ(view.redraws.size(), 50u);
    ASSERT_EQ(view.presents.size(), 49u);
    EXPECT_NE(view.redraws.front().target, nullptr) << "the animation draws into the window's own surface";
    // The redraw and the present of a step must name the same surface, or the step would never be
    // seen.
    EXPECT_EQ(view.redraws.front(), (Redraw{view.presents.front().target, false, false, -1}));
    EXPECT_EQ(view.shown().back(), Shown::screen);
    EXPECT_EQ(game.record().score, 1234);
    EXPECT_EQ(game.record().level, 7);
}

TEST_F(GameScreenTest, ANewGameStartsAfreshWhateverTheLastOneLeft) {
    start(0, 30);
    lockOIntoGap(1);
    tick();
    ASSERT_NE(game.rowClearEffect(), nullptr);
    // Leftovers that a new game has to wipe, besides the row animation still running from the old
    // one.
    edit([&](GameRecord& g) {
        g.hiddenRows[4] = 1;
        g.lockGraceTicks = 3;
    });
    view.clear();

    start(0, 2);
    EXPECT_EQ(game.rowClearEffect(), nullptr);
    EXPECT_EQ(game.record().score, 0);
    EXPECT_EQ(game.record().level, 2);
    EXPECT_EQ(game.record().gravityInterval, 22);
    EXPECT_EQ(game.record().lockGraceTicks, 0);
    EXPECT_EQ(game.record().hiddenRows, (std::array<int32_t, wellRows>{}));
    EXPECT_EQ(game.record().playfield.cells, Playfield{}.cells);
    EXPECT_EQ(game.record().current.shape, -1);
    EXPECT_EQ(game.record().preview.shape, -1);
    EXPECT_NE(game.record().next.shape, -1);
    EXPECT_NE(game.record().afterNext.shape, -1);
    // The level reached goes back to 1 although the new game begins at level 2; a loss sets it to
    // the level played.
    EXPECT_EQ(game.gameOverEffect().levelReached, 1);
    EXPECT_EQ(view.forgotLevelPicture, 2);
    EXPECT_EQ(view.levelsChosen, (std::vector<int32_t>{2}));
    EXPECT_TRUE(timerRunning());
}

TEST_F(GameScreenTest, DeactivatingStopsTheTimerAndGivesUpTheDrawingButKeepsTheGame) {
    start();
    lockOIntoGap(1);
    tick();
    ASSERT_NE(game.rowClearEffect(), nullptr);
    game.onDeactivate();
    EXPECT_FALSE(timerRunning());
    // The row's drawing is dropped halfway through its animation, while the state stays at
    // ClearingRow and the 5 points for the lock are kept.
    EXPECT_EQ(game.rowClearEffect(), nullptr);
    EXPECT_EQ(view.released, 1);
    EXPECT_EQ(game.record().state, GameState::ClearingRow);
    EXPECT_EQ(game.record().score, 5);
}

} // namespace
