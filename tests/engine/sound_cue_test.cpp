/*
 * Checks which sound cues the game plays, in what order, and which of them hold the game until
 * they have ended. The tests arrange the well and a piece, advance the game by ticks or a key
 * press, then compare the recorded cues with the expected list and, for some, the host's clock. A
 * name with a trailing + is a cue the game waited for, so the clock moves on by that cue's length
 * as well as by the timer period.
 */
#include "tests/engine/game_fixture.h"

#include "platform/base/resources.h"
#include "platform/base/wave.h"

#include <gtest/gtest.h>

namespace {

using Cues = std::vector<std::string>;

// Takes the length from the cue's own wave, so the expected times follow the resource and no
// number has to be kept in step here.
uint64_t lengthOf(std::string_view cue) {
    WaveFormat format;
    EXPECT_TRUE(parseWave(loadSound(cue), format)) << cue;
    return format.durationMs();
}

class SoundCueTest : public GameTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test compares cues
        // or times against a sound that did not load.
        for (std::string_view name : soundCueNames)
            ASSERT_FALSE(loadSound(name).empty()) << name << " is not among the program's resources";
    }

    // Fills `rows` bottom rows but for columns 4 and 5 and drops an O into them.
    void lockOInto(int32_t rows) {
        // With rows at 0 nothing is filled, and the O locks without completing a row.
        for (int32_t row = wellRows - rows; row < wellRows; ++row)
            fillRow(row, {4, 5});
        placePiece(shapeO, 3, 17);
        edit([&](GameRecord& g) { g.gravityTicks = 0; });
        // Drops the sounds made so far, so that callers see only what the single tick below plays.
        host.clearSounds();
        tick();
    }
};

TEST_F(SoundCueTest, AFourRowLockWaitsForTheDropThenPopsThreeTimesAndBurstsOnTheFourth) {
    start();
    for (int32_t row = 16; row < wellRows; ++row)
        fillRow(row, {0});
    placePiece(shapeI, -2, 16, 1);
    const uint64_t before = host.time();
    tick();
    EXPECT_EQ(host.time(), before + gameTimerPeriodMs + lengthOf("sndDrop")) << "the drop holds the game";
    ASSERT_TRUE(tickUntil(GameState::Spawning));
    EXPECT_EQ(cues(), (Cues{"sndDrop+", "sndPop", "sndPop", "sndPop", "sndZandrop"}));
}

TEST_F(SoundCueTest, ALockWaitsForItsDropOnlyWhenItLeavesAFullRow) {
    start();
    lockOInto(0);
    EXPECT_EQ(cues(), (Cues{"sndDrop"}));
    start();
    lockOInto(2);
    EXPECT_EQ(cues(), (Cues{"sndDrop+"}));
    ASSERT_TRUE(tickUntil(GameState::Spawning));
    // The list was not cleared after the lock, so the drop still stands at its head, followed by
    // one pop for each of the two rows.
    EXPECT_EQ(cues(), (Cues{"sndDrop+", "sndPop", "sndPop"}));
}

TEST_F(SoundCueTest, AHardDropNeverWaits) {
    options.pressOnceDrop = 1;
    for (bool fillsARow : {false, true}) {
        start();
        if (fillsARow)
            fillRow(19, {4, 5});
        placePiece(shapeO, 3, 0);
        host.clearSounds();
        press(keys.dropPiece);
        EXPECT_EQ(game.record().state, fillsARow ? GameState::ClearingRow : GameState::Spawning);
        EXPECT_EQ(cues(), (Cues{"sndDrop"}));
    }
}

TEST_F(SoundCueTest, ALevelRiseIsHeardOnlyWhenTheBackgroundsChangeToADifferentPicture) {
    struct Case {
        bool changeBackgrounds;
        bool differentPicture;
        bool heard;
    };
    for (const Case& c : std::vector<Case>{{true, true, true}, {true, false, false}, {false, true, false}}) {
        SCOPED_TRACE(std::string(c.changeBackgrounds ? "backgrounds on" : "backgrounds off") +
                     (c.differentPicture ? ", new picture" : ", same picture"));
        options.changeBackgrounds = c.changeBackgrounds;
        view.levelPictureChanges = c.differentPicture;
        start(0, 4);
        // Nine lines and the one cleared below make ten, which takes the game from level 4 to 5.
        edit([&](GameRecord& g) { g.lines = 9; });
        lockOInto(1);
        ASSERT_TRUE(tickUntil(GameState::RemovingRow));
        // The drop and the pop are over by now; clearing them leaves the tick below to show the
        // level cue alone.
        host.clearSounds();
        const uint64_t before = host.time();
        tick();
        EXPECT_EQ(game.record().level, 5);
        EXPECT_EQ(cues(), c.heard ? Cues{"sndLevel+"} : Cues{});
        EXPECT_EQ(host.time(), before + gameTimerPeriodMs + (c.heard ? lengthOf("sndLevel") : 0));
    }
}

TEST_F(SoundCueTest, AJunkRowIsHeardAfterItIsDrawnAndHoldsTheGame) {
    start(0, 11);
    // Set so that the very next lock is the one that brings the junk row.
    edit([&](GameRecord& g) { g.pieceCount = 99; });
    const uint64_t before = host.time();
    view.clear();
    lockOInto(0);
    EXPECT_EQ(cues(), (Cues{"sndDrop", "sndJunk+"}));
    EXPECT_EQ(host.time(), before + gameTimerPeriodMs + lengthOf("sndJunk"));
    ASSERT_EQ(view.redraws.size(), 2u) << "the junk row's own redraw, then the tick's";
    EXPECT_EQ(view.shown().front(), RecordingView::Shown::well);
}

TEST_F(SoundCueTest, TheLoseCueHoldsTheGameBeforeTheStackDissolvesRowByRowAudibly) {
    start(0, 3);
    host.clearSounds();
    const uint64_t before = host.time();
    loseTheGame();
    EXPECT_EQ(cues(), (Cues{"sndLose+"}));
    EXPECT_EQ(host.time(), before + gameTimerPeriodMs + lengthOf("sndLose"));
    EXPECT_TRUE(view.shrunkRows.empty());
    EXPECT_EQ(game.gameOverEffect().stepCount, 0);

    while (timerRunning())
        tick();
    Cues expected{"sndLose+"};
    // One bounce for each row of the well, after the lose cue that is still in the list.
    expected.insert(expected.end(), wellRows, "sndBounce");
    EXPECT_EQ(cues(), expected);
}

TEST_F(SoundCueTest, SoundsAreLookedUpOnceAndAMissingOneAgainAtTheNextGame) {
    start();
    for (int32_t cue = 0; cue < soundCueCount; ++cue) {
        const std::string_view name = soundCueNames[static_cast<size_t>(cue)];
        // Compares addresses, not contents: the game has to point at the resource's own bytes.
        EXPECT_EQ(game.soundImage(static_cast<SoundCue>(cue)).data(), findResource(name, "wave").data()) << name;
    }
    // Static because the game keeps pointing at these bytes instead of copying them.
    static const unsigned char heldImage[] = {0};
    game.useSoundImage(SoundCue::sndPop, heldImage);
    // An empty image counts as missing, so the next start looks this cue up again but leaves the
    // held pop alone.
    game.useSoundImage(SoundCue::sndLevel, {});
    start();
    EXPECT_EQ(game.soundImage(SoundCue::sndPop).data(), heldImage);
    EXPECT_EQ(game.soundImage(SoundCue::sndLevel).data(), loadSound("SNDLEVEL").data());
}

TEST_F(SoundCueTest, AMissingCueIsSilentAndTheGameGoesOn) {
    start();
    game.useSoundImage(SoundCue::sndDrop, {});
    lockOInto(1);
    // The completed row would have made the game wait for the drop, but a missing cue leaves no
    // entry in the list.
    EXPECT_EQ(cues(), Cues{});
    ASSERT_TRUE(tickUntil(GameState::Spawning));
    EXPECT_EQ(cues(), (Cues{"sndPop"}));
    EXPECT_EQ(game.record().lines, 1);
}

} // namespace
