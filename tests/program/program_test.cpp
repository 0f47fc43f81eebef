/*
 * Plays the program from start to exit and checks its screens, its objects and the registry file
 * it leaves behind. Apart from the second-start test, each test lays out its script at offsets
 * from host.time(), closing request included, and then calls run(). The checks execute inside
 * run(), so the locals they capture by reference must live until it returns. Tests that loop over
 * cases start a new program on the same host and take their times afresh each round.
 */
#include "tests/program/program_fixture.h"

#include "app/commands.h"
#include "app/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour lightYellow{255, 255, 128};

TEST_F(ProgramTest, OpensItsWindowAndEndsWithCodeZeroWhenClosed) {
    host.requestClose(host.time() + 500);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(host.scriptDone());
    ASSERT_GE(host.framesShown(), 1);
    ASSERT_EQ(host.shownFrame().size(), static_cast<size_t>(176 * 240));
    // The title picture covers the main screen: neither the handheld's black nor the class's white.
    const auto screen = std::span(host.shownFrame()).first(176 * 220);
    // A tenth of the 176 x 220 main screen is 3872 of 38720 pixels, which leaves room for some
    // white and black in the picture itself.
    EXPECT_LT(std::count(screen.begin(), screen.end(), white.toPixel()), 176 * 220 / 10);
    EXPECT_LT(std::count(screen.begin(), screen.end(), Colour{}.toPixel()), 176 * 220 / 10);
    EXPECT_GT(countText({0, 220, 88, 240}, white), 10) << "the left soft key's label";
}

TEST_F(ProgramTest, FirstRunStoresTheDefaultsWhenTheWindowCloses) {
    // Nothing is written to the registry file beforehand, so the values found afterwards are the
    // program's own.
    host.requestClose(host.time() + 100);
    run();
    std::string text = registryText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Zandrop]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Controls\"=hex:00,00,00,00,25,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,28,00,00,00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Options\"=hex:01,01,01,00,05,00,00,00"), std::string::npos) << text;
    EXPECT_NE(text.find("\"HighScores\"=hex:"), std::string::npos) << text;
    EXPECT_EQ(text.find("HighestLevel"), std::string::npos) << "written only at the end of a game";
}

TEST_F(ProgramTest, StoredSettingsAreLoadedAndSavedBackUnchanged) {
    // The first four bytes of Controls are the exception to the test's name: they go in as ff and
    // are expected back as 00, while the bytes after them and the whole of Options must survive.
    writeRegistry("\"Controls\"=hex:ff,ff,ff,ff,c1,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,c6,00,00,00\n"
                  "\"Options\"=hex:00,01,00,01,07,00,00,00\n");
    host.requestClose(host.time() + 100);
    run();
    std::string text = registryText();
    EXPECT_NE(text.find("\"Controls\"=hex:00,00,00,00,c1,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,c6,00,00,00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Options\"=hex:00,01,00,01,07,00,00,00"), std::string::npos) << text;
}

TEST_F(ProgramTest, TheTitleAfterAFirstStartShowsTheDefaultScores) {
    host.at(host.time() + 200, [&] {
        EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
        const auto& entries = objects().highScores.entries;
        EXPECT_EQ(entries[0].score, 15000u);
        EXPECT_EQ(entries[0].nameText(), u"Yolane");
        EXPECT_EQ(entries[1].nameText(), u"Brin");
        EXPECT_EQ(entries[2].nameText(), u"Tobrick");
        for (int32_t row = 0; row < 3; ++row) {
            EXPECT_GT(countText(listRow(row), white), 20) << "row " << row << " is written in white";
            EXPECT_EQ(countText(listRow(row), lightYellow), 0) << "nothing is highlighted";
        }
        // No frame right after entry: the frame's top edge would be white on the picture.
        EXPECT_LT(countColour({46, 46, 130, 47}, white), 40);
        screenshot("title");
    });
    host.keyDown(host.time() + 300, VK_DOWN);
    host.at(host.time() + 400, [&] {
        EXPECT_EQ(objects().titleScreen.selection(), 0);
        // The area is one pixel high and 130 - 46 = 84 wide, so a count of 84 means the whole edge
        // is white; before the key it had to be under 40.
        EXPECT_EQ(countColour({46, 46, 130, 47}, white), 84) << "the frame around Easy";
        screenshot("title_easy_framed");
    });
    host.requestClose(host.time() + 500);
    EXPECT_EQ(run(), 0);
}

TEST_F(ProgramTest, TheTitleItemsStartTheirGames) {
    // A level of -1 marks a case that must stay on the title. Four presses show the wrap: Down
    // goes from no selection to Easy, Medium, Hard and back to Easy, and Up runs through the same
    // three in reverse, from Hard round to Hard.
    struct Case {
        const char* name;
        std::vector<uint32_t> keys;
        int32_t junkRows;
        int32_t level;
    };
    const std::vector<Case> cases = {
        {"Easiest by Down and Action", {VK_DOWN, VK_TACTION}, 0, 1},
        {"Medium by Down, Down and Return", {VK_DOWN, VK_DOWN, VK_RETURN}, 6, 4},
        {"Hard by Up and Action", {VK_UP, VK_TACTION}, 10, 8},
        {"Easiest after Down wraps past Hard", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_TACTION}, 0, 1},
        {"Hard after Up wraps past Easy", {VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN}, 10, 8},
        {"nothing by Return alone", {VK_RETURN}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearSounds();
        // The first key falls 100 ms after this, and t ends on the last one. With five keys,
        // counted from the start of the round, they come at 300 to 700, the check at 760 and the
        // close at 800.
        uint64_t t = host.time() + 200;
        for (uint32_t key : c.keys)
            host.press(t += 100, key);
        host.at(t + 60, [&] {
            if (c.level == -1) {
                EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
                return;
            }
            EXPECT_EQ(mainWindow().activeScreen(), gameScreenId);
            EXPECT_EQ(game().level, c.level);
            EXPECT_EQ(junkRowCount(game().playfield), c.junkRows);
        });
        host.requestClose(t + 100);
        run();
        program.reset();
        // Counts only up to 50 ms after the last key, so later sounds of a started game stay out.
        // clearSounds at the top of the round does the same for earlier rounds.
        int32_t cues = 0;
        for (const auto& sound : host.sounds())
            cues += sound.name == "SNDDROP" && sound.time <= t + 50 ? 1 : 0;
        EXPECT_GE(cues, static_cast<int32_t>(c.keys.size())) << "every key on the title plays the cue";
    }
}

TEST_F(ProgramTest, ATapOnADifficultyFramesItOnThePressAndStartsItOnTheRelease) {
    InputEvent down{InputEvent::Kind::TapDown};
    down.position = {80, 60};
    host.schedule(host.time() + 200, down);
    // Falls between the press at 200 and the release at 300, when the selection has moved but no
    // game has started.
    host.at(host.time() + 250, [&] {
        EXPECT_EQ(objects().titleScreen.selection(), 1) << "y 60 is Medium's, not Easy's";
        EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
    });
    InputEvent up{InputEvent::Kind::TapUp};
    up.position = {80, 60};
    host.schedule(host.time() + 300, up);
    host.at(host.time() + 350, [&] {
        EXPECT_EQ(mainWindow().activeScreen(), gameScreenId);
        EXPECT_EQ(game().level, 4);
        screenshot("game_medium");
    });
    host.requestClose(host.time() + 400);
    EXPECT_EQ(run(), 0);
}

TEST_F(ProgramTest, ATapOutsideTheDifficultiesRemovesTheFrameAndStartsNothing) {
    // Down frames an item first; otherwise the -1 below would not show that the tap took a frame
    // away.
    host.press(host.time() + 200, VK_DOWN);
    host.tap(host.time() + 300, {80, 100});
    host.at(host.time() + 350, [&] {
        EXPECT_EQ(objects().titleScreen.selection(), -1);
        EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
    });
    host.requestClose(host.time() + 400);
    EXPECT_EQ(run(), 0);
}

TEST_F(ProgramTest, AGameThatDoesNotRankReturnsToTheTitleAndStoresOnlyAHigherLevel) {
    // The three ways a reached level meets the stored one: with nothing stored, 1 is written; a
    // stored 12 gives way to 15; a stored 20 stays when 15 is reached. The dwords are hexadecimal,
    // so 0c, 0f and 14 are 12, 15 and 20.
    struct Case {
        const char* stored;
        uint32_t command;
        int32_t level;
        const char* afterwards;
    };
    const Case cases[] = {
        {"", commandEasiest, 1, "\"HighestLevel\"=dword:00000001"},
        {"\"HighestLevel\"=dword:0000000c\n", 40022, 15, "\"HighestLevel\"=dword:0000000f"},
        {"\"HighestLevel\"=dword:00000014\n", 40022, 15, "\"HighestLevel\"=dword:00000014"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterwards);
        writeRegistry(c.stored);
        command(host.time() + 200, c.command);
        host.at(host.time() + 300, [&] { EXPECT_EQ(game().level, c.level); });
        // loseGame returns a time 19000 ms after its start, so from 400 the loss is over at 19400.
        // Action follows at 19500, the title is checked at 19700 and the window closes at 19800.
        const uint64_t over = loseGame(host.time() + 400);
        host.at(over, [&] { screenshot("game_lost"); });
        host.press(over + 100, VK_TACTION);
        host.at(over + 300, [&] {
            EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
            EXPECT_EQ(mainWindow().highlightRank(), -1);
            for (int32_t row = 0; row < 3; ++row)
                EXPECT_EQ(countText(listRow(row), lightYellow), 0);
        });
        host.requestClose(over + 400);
        EXPECT_EQ(run(), 0);
        program.reset();
        EXPECT_NE(registryText().find(c.afterwards), std::string::npos) << registryText();
    }
}

TEST_F(ProgramTest, AssignButtonsDuringAGamePausesItAndCancelReturnsToItPaused) {
    command(host.time() + 200, commandEasiest);
    command(host.time() + 600, commandAssignButtons);
    char text[100];
    auto rightSoftKey = [&] {
        objects().gameScreen.getSoftKeyText(commandPause, text, sizeof text);
        return std::string(text);
    };
    host.at(host.time() + 700, [&] {
        EXPECT_EQ(mainWindow().activeScreen(), buttonAssignScreenId);
        EXPECT_TRUE(game().paused);
        EXPECT_EQ(rightSoftKey(), "Cancel");
        EXPECT_FALSE(objects().gameScreen.isSoftKeyVisible(commandGameMenu));
        screenshot("button_assign");
    });
    // The keys fill the rows from the top: the first becomes moveLeft and the second moveRight. F2
    // then leaves the screen with the two new keys in force, and they are saved at the end.
    host.press(host.time() + 800, VK_APP1);
    host.press(host.time() + 900, 'X');
    host.at(host.time() + 1000, [&] { screenshot("button_assign_two_keys"); });
    host.press(host.time() + 1100, VK_F2);
    host.at(host.time() + 1200, [&] {
        EXPECT_EQ(mainWindow().activeScreen(), gameScreenId);
        EXPECT_TRUE(game().paused);
        EXPECT_EQ(rightSoftKey(), "Unpause");
        EXPECT_TRUE(objects().gameScreen.isSoftKeyVisible(commandPause));
        EXPECT_TRUE(objects().gameScreen.isSoftKeyVisible(commandGameMenu));
        EXPECT_EQ(objects().controlKeys.moveLeft, VK_APP1);
        EXPECT_EQ(objects().controlKeys.moveRight, uint32_t{'X'});
        EXPECT_EQ(objects().controlKeys.rotateCW, VK_RETURN) << "rows not reached keep their keys";
        screenshot("game_paused_after_assign");
    });
    // Any key takes the game up again; then the application button moves the piece left.
    host.press(host.time() + 1300, VK_DOWN);
    // Written by one check and read by a later one, so it lives outside both. The move is measured
    // against the column read just before the press, not against a fixed number.
    int32_t column = 0;
    host.at(host.time() + 1700, [&] {
        EXPECT_FALSE(game().paused);
        column = game().current.column;
    });
    host.press(host.time() + 1750, VK_APP1);
    host.at(host.time() + 1850, [&] { EXPECT_EQ(game().current.column, column - 1); });
    host.requestClose(host.time() + 1900);
    EXPECT_EQ(run(), 0);
    program.reset();
    EXPECT_NE(registryText().find("\"Controls\"=hex:00,00,00,00,c1,00,00,00,58,00,00,00,0d,00,00,00"),
              std::string::npos)
        << registryText();
}

// A key pressed just before the desktop took the focus away, both waiting while the program was busy:
// the key is taken first, and the pause that follows stays.
TEST_F(ProgramTest, InputIsTakenInTheOrderItCameAndAFocusLossAfterAKeyStaysPaused) {
    // Were the focus loss taken first, the key would reach a game already paused and could take it
    // up again, so a wrong order would show as an unpaused game.
    for (uint32_t key : {uint32_t{VK_LEFT}, uint32_t{VK_F2}}) {
        SCOPED_TRACE(key);
        command(host.time() + 200, commandEasiest);
        const uint64_t t = host.time() + 600;
        // Both inputs are queued from inside a check with the same time, so they are already
        // waiting together when the program next asks for input.
        host.at(t, [&, key] {
            ASSERT_FALSE(game().paused);
            host.keyDown(host.time(), key);
            host.schedule(host.time(), {InputEvent::Kind::FocusLost});
        });
        host.at(t + 100, [&] { EXPECT_TRUE(game().paused); });
        host.requestClose(t + 200);
        EXPECT_EQ(run(), 0);
        program.reset();
    }
}

TEST_F(ProgramTest, ASecondStartRaisesTheRunningOneAndEndsWithCodeZero) {
    // No close is scheduled, so the program must end by itself for run() to return. The flag makes
    // peerRunning report another start and raisePeer count its calls.
    host.otherStartRunning = true;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host.otherStartRaised, 1);
    EXPECT_EQ(host.framesShown(), 0) << "no window of its own";
    EXPECT_FALSE(std::filesystem::exists(registryFile)) << "nothing loaded or saved";
}

} // namespace
