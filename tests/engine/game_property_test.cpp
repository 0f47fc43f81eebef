/*
 * Plays 40 games with random keys, focus losses and taps, and checks after each step that the
 * rules of the well still hold. Each game varies the options, the junk rows and the level by its
 * number, then runs until the end animation has stopped its timer. The key states carry over from
 * game to game, so a game can begin with keys held. Score, lines and level are compared with their
 * values one step earlier.
 */
#include "tests/engine/game_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using GamePropertyTest = GameTest;

// Where the piece's blocks lie; false if one of them is outside the well or on an occupied cell.
bool fitsTheWell(const Piece& piece, const Playfield& playfield) {
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            if (piece.cells[static_cast<size_t>(i * 4 + j)] == emptyCell)
                continue;
            const int32_t column = piece.column + j;
            const int32_t row = piece.row + i;
            if (column < 0 || column >= wellColumns || row < 0 || row >= wellRows ||
                playfield.cellAt(column, row) != emptyCell)
                return false;
        }
    }
    return true;
}

TEST_F(GamePropertyTest, RandomKeysToTheEndOfManyGamesKeepThePiecesInTheWellAndTheCountsGrowing) {
    // The seed is fixed and the draws are reduced with % alone, so a failure comes back with the
    // same game and tick on the next run.
    std::mt19937 random(20261218);
    const uint32_t actionKeys[] = {keys.moveLeft, keys.moveRight, keys.rotateCW, keys.rotateCCW, keys.dropPiece};
    bool held[5] = {};
    int32_t linesCleared = 0;
    for (int32_t gameNumber = 0; gameNumber < 40; ++gameNumber) {
        SCOPED_TRACE("game " + std::to_string(gameNumber));
        options.junkRows = gameNumber % 2 == 0;
        options.pressOnceDrop = gameNumber % 5 == 0;
        options.controlSpeed = 1 + gameNumber % 10;
        // Gives 0 to 10 junk rows and levels 1 to 50. Game 39, for example, starts with 6 junk
        // rows at level 24.
        start(gameNumber % 11, 1 + (gameNumber * 7) % 50);
        // A pit under the entry columns, which a piece of three blocks across fills a row of.
        for (int32_t row = 16; gameNumber % 2 == 1 && row < wellRows; ++row)
            fillRow(row, {4, 5, 6});
        int32_t score = game.record().score;
        int32_t lines = game.record().lines;
        int32_t level = game.record().level;
        // A pause stops the timer, so a stopped timer means the end only when the game is not
        // paused. The limit on t keeps a game that never ends from hanging the test.
        for (int32_t t = 0; t < 50000 && (game.record().paused || timerRunning()); ++t) {
            const auto roll = random() % 100;
            const size_t action = random() % 5;
            if (roll < 12) {
                game.onKeyDown(actionKeys[action], held[action]);
                held[action] = true;
                holdKey(actionKeys[action], true);
            } else if (roll < 24) {
                held[action] = false;
                // The key is marked as up before the release is handled, since the handler looks
                // at the keys' state.
                holdKey(actionKeys[action], false);
                game.onKeyUp(actionKeys[action]);
            } else if (roll == 24) {
                sendMessage(window, WM_KILLFOCUS, 0, 0);
            } else if (roll == 25 && game.record().paused) {
                game.onTap();
            }
            if (!game.record().paused)
                tick();

            // While paused the well is filled with junk colour, which the piece would seem to
            // overlap.
            if (!game.record().paused) {
                for (TileColour cell : game.record().playfield.cells)
                    ASSERT_TRUE(cell == emptyCell || cell <= junkColour) << int32_t{cell};
                if (game.record().current.shape != -1) {
                    ASSERT_TRUE(fitsTheWell(game.record().current, game.record().playfield)) << "tick " << t;
                    ASSERT_TRUE(fitsTheWell(game.record().preview, game.record().playfield)) << "tick " << t;
                    ASSERT_GE(game.record().preview.row, game.record().current.row);
                }
                if (game.record().state == GameState::Falling) {
                    ASSERT_EQ(game.record().playfield.lowestFullRow(), -1) << "a full row outlived its lock";
                }
            }
            ASSERT_GE(game.record().score, score);
            ASSERT_GE(game.record().lines, lines);
            ASSERT_GE(game.record().level, level);
            score = game.record().score;
            lines = game.record().lines;
            level = game.record().level;
        }
        EXPECT_EQ(game.record().state, GameState::GameOver);
        EXPECT_FALSE(timerRunning()) << "the game ran to the end of its game-over animation";
        linesCleared += game.record().lines;
    }
    // Guards against a run in which no row was ever cleared and the checks on rows had nothing to
    // test.
    EXPECT_GT(linesCleared, 0) << "the games cleared rows along the way";
}

} // namespace
