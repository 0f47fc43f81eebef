/*
 * Drives a game with key, character, tap and window messages and checks what they do to the game
 * record, the redraws and the messages posted at the end. Most tests take one path: set options or
 * keys, start a game, put a piece at a known spot, send input, tick the timer and read the record
 * back. Input arrives either by a direct call such as onKeyDown or through sendMessage, which also
 * covers the decoding of the message's parameters. Options and key assignments are set before
 * start, and each row of a table starts a game of its own.
 */
#include "tests/engine/game_fixture.h"

#include <gtest/gtest.h>

namespace {

using Shown = RecordingView::Shown;

class GameInputTest : public GameTest {
protected:
    // Everything queued for the window up to the next timer tick (or the host's close request when
    // no timer runs), keeping the MSG_GAME_FINISHED messages among it.
    std::vector<Message> finishMessages() {
        std::vector<Message> finishes;
        Message m;
        // The message that ends the loop is taken off the queue too, so a call also serves to
        // empty the queue before a test sends the input it cares about.
        while (getMessage(m) == 1 && m.message != WM_TIMER && m.message != WM_CLOSE) {
            if (m.message == MSG_GAME_FINISHED)
                finishes.push_back(m);
        }
        return finishes;
    }

    // A standing I in column 0 with the well to its right: room for nine moves.
    void placeStandingI() { placePiece(shapeI, -2, 0, 1); }
};

// A move key acts once on its key-down and then repeats at gaps that tend to shrink. At level 1
// and speed 5 the first repeat comes on falling tick 7, and the gaps after it are 5, 3, 1, 2, 2, 1
// and 1 ticks.
TEST_F(GameInputTest, AHeldMoveKeyRepeatsCloserAndCloserUntilItMovesEveryTick) {
    struct Case {
        int32_t level;
        int32_t controlSpeed;
        std::vector<int32_t> moveTicks;
    };
    // Eight repeats are the most a row can show: the key-down takes the piece from column -2 to
    // -1, and eight more moves take it to 7, where its blocks stand in the last column, 9. The
    // listed speeds outside 1 to 10 give no repeat at all in 22 ticks, rather than being pulled
    // into range.
    const std::vector<Case> cases = {
        {1, 5, {7, 12, 15, 16, 18, 20, 21, 22}},
        {1, 1, {11, 20}},
        {20, 10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1, 12, {}},
        {20, 11, {}},
        // Stored speeds are taken as they stand.
        {1, INT32_MIN, {}},
        {20, INT32_MAX, {}},
        {1, -100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " speed " + std::to_string(c.controlSpeed));
        options.controlSpeed = c.controlSpeed;
        start(0, c.level);
        placeStandingI();
        game.onKeyDown(VK_RIGHT, false);
        EXPECT_EQ(game.record().current.column, -1) << "the key-down itself moves";
        std::vector<int32_t> moves;
        for (int32_t fallingTick = 1; fallingTick <= 22; ++fallingTick) {
            // Read before the tick, so that a change of column is credited to the tick that made
            // it.
            const int32_t column = game.record().current.column;
            tick();
            if (game.record().current.column != column)
                moves.push_back(fallingTick);
        }
        EXPECT_EQ(moves, c.moveTicks);

        // The release comes before the piece is put back, since a key still held could move it
        // again. The 20 ticks that follow outlast the longest wait for a first repeat in the
        // table, 11 ticks.
        game.onKeyUp(VK_RIGHT);
        placeStandingI();
        ticks(20);
        EXPECT_EQ(game.record().current.column, -2) << "no repeat after the key-up";
    }
}

TEST_F(GameInputTest, RepeatsCountOnlyFallingTicksPastTheEntryDelay) {
    start();
    placeStandingI();
    game.onKeyDown(VK_RIGHT, false);
    // The delay is set with the key already down, so these are 8 ticks of holding that must not
    // count towards a repeat.
    edit([&](GameRecord& g) { g.delayTicks = 8; });
    ticks(8);
    EXPECT_EQ(game.record().rightRepeatCount, 0);
    // The column goes from -2 to -1 on the key-down and to 0 on the first repeat, the same seventh
    // falling tick as in the table for level 1 at speed 5.
    ticks(7);
    EXPECT_EQ(game.record().rightRepeatCount, 7);
    EXPECT_EQ(game.record().current.column, 0) << "the first repeat came on the seventh falling tick";
}

TEST_F(GameInputTest, AKeyAssignedToTwoActionsPerformsTheEarlierOne) {
    keys.moveRight = keys.rotateCCW;
    start();
    placePiece(shapeT, 3, 5);
    const Piece before = game.record().current;
    game.onKeyDown(keys.rotateCCW, false);
    EXPECT_EQ(game.record().current.column, before.column);
    EXPECT_NE(game.record().current.cells, before.cells);
    // An interval of 0 shows that the move to the right was not started at all, so holding the key
    // cannot repeat it later either.
    EXPECT_EQ(game.record().rightRepeatInterval, 0);
}

TEST_F(GameInputTest, MovesAndTurnsRedrawTheWellAndAFailedOneStartsAGraceOnlyIfNoneRuns) {
    start();
    tick();
    edit([&](GameRecord& g) {
        g.current = Piece{};
        g.current.load(shapeI, shapeI);
        ASSERT_TRUE(g.current.placeAtSpawn(g.playfield));
    });
    view.clear();

    game.onKeyDown(keys.rotateCW, false);
    EXPECT_EQ(game.record().current.cells, [] {
        Piece lying;
        lying.load(shapeI, shapeI);
        return lying.cells;
    }()) << "an I lying in row 0 cannot stand up";
    // A failed turn counts as an attempt: it starts the 10-tick grace and redraws the well once,
    // though no block has moved.
    EXPECT_EQ(game.record().lockGraceTicks, 10);
    EXPECT_EQ(game.record().lockGraceStart, tickCount());
    EXPECT_EQ(view.shown(), std::vector<Shown>{Shown::well});

    const uint32_t graceStart = tickCount();
    // With the entry delay gone, the next two ticks are falling ticks and take the grace from 10
    // down to 8.
    edit([&](GameRecord& g) { g.delayTicks = 0; });
    ticks(2);
    game.onKeyDown(keys.rotateCCW, false);
    EXPECT_EQ(game.record().lockGraceTicks, 8) << "a running grace is not renewed by a failure";
    game.onKeyDown(keys.moveLeft, false);
    EXPECT_EQ(game.record().current.column, 2);
    EXPECT_EQ(game.record().lockGraceTicks, 10) << "a success renews it";
    // A renewal refills the ticks but keeps the time at which the grace began. The limit of 2000
    // ms on a piece that is kept moving is measured from that time.
    EXPECT_EQ(game.record().lockGraceStart, graceStart);
    EXPECT_EQ(game.record().preview.column, 2);
    EXPECT_EQ(game.record().preview.row, 18);
}

TEST_F(GameInputTest, TheDropKeyStepsOnceOrDropsToTheBottomWhenPressedTwiceWithin250Ms) {
    struct Case {
        bool pressOnceDrop;
        uint32_t gapMs;
        bool secondDropsToTheBottom;
    };
    // The limit is inclusive: a second press after 250 ms drops the piece, one after 251 ms is a
    // new single step. The last row makes no first press, so its gap only shows up in the trace.
    for (const Case& c : std::vector<Case>{{false, 250, true}, {false, 251, false}, {true, 1000, true}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gapMs) + (c.pressOnceDrop ? " press-once" : ""));
        options.pressOnceDrop = c.pressOnceDrop;
        start();
        placePiece(shapeT, 3, 0);
        if (!c.pressOnceDrop) {
            press(keys.dropPiece);
            EXPECT_EQ(game.record().current.row, 1);
            EXPECT_EQ(game.record().lastDropTime, tickCount());
            host.advance(c.gapMs);
        }
        view.clear();
        press(keys.dropPiece);
        if (c.secondDropsToTheBottom) {
            EXPECT_EQ(game.record().current.shape, -1);
            EXPECT_EQ(game.record().playfield.cellAt(5, 19), shapeT);
            // The time goes back to 0, so the press that dropped the piece is not left over as the
            // first half of another pair.
            EXPECT_EQ(game.record().lastDropTime, 0u);
            EXPECT_EQ(game.record().score, 5);
            // The T rests at row 17, so it falls 17 rows from row 0, or 16 after the first press
            // has taken it to row 1. Each row fallen redraws the well once and the lock adds one
            // more, hence the + 1.
            const size_t rowsFallen = c.pressOnceDrop ? 17 : 16;
            EXPECT_EQ(view.shown(), std::vector<Shown>(rowsFallen + 1, Shown::well));
        } else {
            EXPECT_EQ(game.record().current.row, 2);
            EXPECT_EQ(view.shown(), std::vector<Shown>{Shown::well});
        }
    }
}

TEST_F(GameInputTest, TheDropKeyLocksARestingPieceAtOnceEvenDuringAGrace) {
    start();
    placePiece(shapeO, 3, 17);
    // The O already rests on the floor here, so a move that succeeds starts a grace. It also
    // shifts the blocks from columns 4 and 5 to 3 and 4, which is why column 3 is checked below.
    press(keys.moveLeft);
    ASSERT_EQ(game.record().lockGraceTicks, 10);
    press(keys.dropPiece);
    EXPECT_EQ(game.record().current.shape, -1);
    EXPECT_EQ(game.record().lockGraceTicks, 0);
    EXPECT_EQ(game.record().playfield.cellAt(3, 19), shapeO);
}

TEST_F(GameInputTest, AHardDropThatFillsARowRedrawsTheWholeScreen) {
    options.pressOnceDrop = 1;
    start();
    // The gap is as wide as the O, whose blocks stand in columns 4 and 5 when the piece is at
    // column 3.
    fillRow(19, {4, 5});
    placePiece(shapeO, 3, 0);
    view.clear();
    press(keys.dropPiece);
    EXPECT_EQ(game.record().state, GameState::ClearingRow);
    EXPECT_EQ(view.shown().back(), Shown::screen);
}

TEST_F(GameInputTest, AHeldDropKeyPullsPiecesDownEveryTickAndRefusesOtherKeys) {
    start();
    placeStandingI();
    game.onKeyDown(keys.moveRight, false);
    // The key's state is set apart from the key-down call. When another key is released, the game
    // goes by this state to tell whether the drop key is still down.
    holdKey(keys.moveRight, true);
    game.onKeyDown(keys.dropPiece, false);
    holdKey(keys.dropPiece, true);
    ASSERT_EQ(game.record().current.row, 1);

    game.onKeyDown(keys.rotateCW, false);
    EXPECT_EQ(game.record().lockGraceTicks, 0) << "refused while the drop key is held";
    // The piece falls one row a tick, from 1 to 7, where gravity alone at level 1 needs 25 ticks
    // for a row.
    ticks(6);
    EXPECT_EQ(game.record().current.row, 7);
    EXPECT_EQ(game.record().current.column, -2 + 1 + 0) << "no repeat yet";
    ticks(1);
    EXPECT_EQ(game.record().current.column, 0) << "the held move key still repeats";

    game.onKeyUp(keys.moveRight);
    EXPECT_TRUE(game.record().dropHeld) << "another key's release finds the drop key still down";
    const int32_t pieces = game.record().pieceCount;
    ASSERT_TRUE(tickUntil(GameState::Spawning));
    EXPECT_EQ(game.record().pieceCount, pieces + 1);
    // One tick brings the next piece in and eight use up its entry delay, so the tick after these
    // is its first falling tick.
    ticks(9);
    const int32_t row = game.record().current.row;
    tick();
    EXPECT_EQ(game.record().current.row, row + 1) << "the next piece is pulled down too";

    // The state is cleared before the release is handled, because the handler would otherwise
    // still find the key down.
    holdKey(keys.dropPiece, false);
    game.onKeyUp(keys.dropPiece);
    EXPECT_FALSE(game.record().dropHeld);
}

TEST_F(GameInputTest, RefusedKeyDownsChangeNothing) {
    struct Case {
        const char* name;
        GameState state;
        bool dropHeld;
        uint32_t key;
        int32_t lParam;
    };
    // Each row breaks one condition for accepting a key and keeps the others as in normal play, so
    // a failure points at a single check.
    const std::vector<Case> cases = {
        {"drop key held", GameState::Falling, true, VK_LEFT, 0},
        {"keyboard auto-repeat", GameState::Falling, false, VK_LEFT, KEY_PREVIOUSLY_DOWN | 1},
        {"rows clearing", GameState::ClearingRow, false, VK_LEFT, 0},
        {"waiting for a piece", GameState::Spawning, false, VK_DOWN, 0},
        {"no action's key", GameState::Falling, false, VK_BACK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        placePiece(shapeT, 3, 5);
        edit([&](GameRecord& g) {
            g.state = c.state;
            g.dropHeld = c.dropHeld;
        });
        const Piece before = game.record().current;
        view.clear();
        // Sent as a window message because the auto-repeat flag travels in lParam and has to be
        // decoded on the way.
        sendMessage(window, WM_KEYDOWN, c.key, c.lParam);
        EXPECT_EQ(game.record().current.column, before.column);
        EXPECT_EQ(game.record().current.row, before.row);
        EXPECT_EQ(game.record().lockGraceTicks, 0);
        // An interval left at 0 means that a refused key does not begin to repeat once the refusal
        // ends.
        EXPECT_EQ(game.record().leftRepeatInterval, 0);
        EXPECT_TRUE(view.redraws.empty());
    }
}

TEST_F(GameInputTest, WhilePausedAnyKeyOrTapOnlyResumes) {
    struct Case {
        const char* name;
        uint32_t message;
        uint32_t wParam;
        int32_t lParam;
    };
    // An auto-repeated key-down, refused during play, is enough to resume.
    const std::vector<Case> cases = {
        {"move key", WM_KEYDOWN, VK_LEFT, 0},
        {"auto-repeated key", WM_KEYDOWN, VK_LEFT, KEY_PREVIOUSLY_DOWN},
        {"unassigned key", WM_KEYDOWN, VK_BACK, 0},
        {"tap", WM_LBUTTONDOWN, 0, packPoint(40, 40)},
        {"Pause soft key", WM_COMMAND, pauseCommand, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        placePiece(shapeT, 3, 5);
        game.pause();
        ASSERT_TRUE(game.record().paused);
        sendMessage(window, c.message, c.wParam, c.lParam);
        EXPECT_FALSE(game.record().paused);
        // The key that resumes is used up by that: the left key does not also move the piece.
        EXPECT_EQ(game.record().current.column, 3);
        EXPECT_TRUE(timerRunning());
    }
}

TEST_F(GameInputTest, LosingTheScreenPausesAndComingBackDoesNotResume) {
    keys.moveLeft = VK_APP1;
    struct Case {
        const char* name;
        uint32_t message;
        uint32_t wParam;
    };
    const std::vector<Case> cases = {
        {"another window activated", WM_ACTIVATE, WA_INACTIVE},
        {"focus lost", WM_KILLFOCUS, 0},
        {"soft-key menu opened", WM_INITMENUPOPUP, 0},
        {"Pause soft key", WM_COMMAND, pauseCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        tick();
        // The button is handed to the window before each message, so the check after it tells
        // whether that message took the button away.
        associateAppButton(VK_APP1, window);
        sendMessage(window, c.message, c.wParam, 0);
        EXPECT_TRUE(game.record().paused);
        // Only the activation of another window gives the button up; the other three messages
        // pause the game and leave it assigned.
        EXPECT_EQ(appButtonOwner(VK_APP1), c.message == WM_ACTIVATE ? noWindow : window);
        sendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_TRUE(game.record().paused);
        EXPECT_EQ(appButtonOwner(VK_APP1), window) << "activation hands the assigned buttons back";
        game.unpause();
    }
}

TEST_F(GameInputTest, ApplicationButtonCharactersActLikeKeysAndOtherCharactersDoNothing) {
    keys.moveLeft = VK_APP1 + 2;
    start();
    placePiece(shapeT, 3, 5);
    // Neither a letter nor the neighbouring application button, which has no action here, may move
    // the piece.
    sendMessage(window, WM_CHAR, 'a', 1);
    sendMessage(window, WM_CHAR, VK_APP1 + 1, 1);
    EXPECT_EQ(game.record().current.column, 3);
    sendMessage(window, WM_CHAR, VK_APP1 + 2, 1);
    EXPECT_EQ(game.record().current.column, 2);
}

TEST_F(GameInputTest, ALostGameEndsWithActionReturnOrATapPostingLevelAndScore) {
    struct Case {
        const char* name;
        uint32_t message;
        uint32_t key;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"Action released", WM_KEYUP, VK_TACTION, true}, {"Return released", WM_KEYUP, VK_RETURN, true},
        {"tap", WM_LBUTTONDOWN, 0, true},                 {"Action pressed", WM_KEYDOWN, VK_TACTION, false},
        {"other key released", WM_KEYUP, VK_LEFT, false},
    };
    // The same inputs are tried while the end animation still runs and after its timer has
    // stopped, as both must give the same answer.
    for (bool animationOver : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (animationOver ? " after the animation" : " during it"));
            start(0, 12);
            edit([&](GameRecord& g) { g.score = 4321; });
            loseTheGame();
            ASSERT_EQ(game.record().state, GameState::GameOver);
            if (animationOver) {
                while (timerRunning())
                    tick();
            }
            // Empties the queue, so that what is counted below was posted by the input alone.
            finishMessages();
            sendMessage(window, c.message, c.key, 0);
            const std::vector<Message> finishes = finishMessages();
            // An assertion rather than an expectation, because the checks below read the first
            // element.
            ASSERT_EQ(finishes.size(), c.ends ? 1u : 0u);
            if (c.ends) {
                EXPECT_EQ(finishes[0].window, window);
                EXPECT_EQ(finishes[0].wParam, 12u);
                EXPECT_EQ(finishes[0].lParam, 4321);
            }
        }
    }
}

} // namespace
