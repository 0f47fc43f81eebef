/*
 * Plays twelve pieces through the real key and timer handlers while counting heap allocations, and
 * expects one for each row-clear effect and no others. Whatever grows on the test's own side is
 * grown or switched off before counting starts. Each round prepares two rows that a single O piece
 * completes, so the expected totals follow from the number of pieces.
 */
#include "tests/engine/game_fixture.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

using AllocationTest = GameTest;

TEST_F(AllocationTest, SteadyPlayAllocatesNothingButOneRowClearEffectPerClearedRow) {
    options.junkRows = 1;
    start(0, 11);
    edit([](GameRecord& g) { g.pieceCount = 95; }); // a junk row rises among the pieces below
    // The host keeps a record of every sound and a copy of the screen shown before a waiting one:
    // let them grow now, not in the measured window.
    for (int32_t i = 0; i < 1000; ++i)
        playSound(loadSound("sndPop"), i == 0);
    host.clearSounds();
    // A recording view appends to its vectors on each draw call, and their growth would be counted
    // as the game's.
    view.recording = false;

    int32_t effectsMade = 0;
    // Counts an effect when a tick begins without one and ends with one. Only ticks run through
    // here are watched, so the measured part uses this instead of ticks().
    auto play = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const bool hadEffect = game.rowClearEffect() != nullptr;
            tick();
            effectsMade += !hadEffect && game.rowClearEffect();
        }
    };
    const int32_t pieces = 12;
    startCountingAllocations();
    for (int32_t piece = 0; piece < pieces; ++piece) {
        while (game.record().state != GameState::Spawning)
            play(1);
        // The gaps in columns 4 and 5 of both rows take one O piece, which clears two rows at
        // once. The shape is loaded while the game is still Spawning, before the piece appears.
        fillRow(18, {4, 5});
        fillRow(19, {4, 5});
        edit([&](GameRecord& g) { g.next.load(shapeO, shapeO); });
        play(12);
        press(keys.rotateCW);
        press(keys.moveLeft);
        game.onKeyDown(keys.moveRight, false);
        play(15);
        game.onKeyUp(keys.moveRight);
        // Undoes however far the held key carried the piece, bringing it back over the gaps.
        while (game.record().current.column > 3)
            press(keys.moveLeft);
        // Even rounds drop with two separate presses and odd rounds with the key held, so both
        // ways are measured.
        if (piece % 2 == 0) {
            press(keys.dropPiece);
            press(keys.dropPiece);
        } else {
            game.onKeyDown(keys.dropPiece, false);
            holdKey(keys.dropPiece, true);
            while (game.record().state == GameState::Falling)
                play(1);
            holdKey(keys.dropPiece, false);
            game.onKeyUp(keys.dropPiece);
        }
    }
    // Lets the last piece's clear finish inside the measured stretch.
    while (game.record().state != GameState::Spawning)
        play(1);
    const int64_t allocations = stopCountingAllocations();

    // 12 pieces clearing 2 rows each give 24 effects, and so 24 allocations.
    EXPECT_EQ(effectsMade, 2 * pieces);
    EXPECT_EQ(allocations, effectsMade);
    EXPECT_GE(game.record().pieceCount, 100) << "a junk row came";
    EXPECT_GE(game.record().level, 12) << "the level rose";
    EXPECT_EQ(game.record().lines, 2 * pieces);
}

} // namespace
