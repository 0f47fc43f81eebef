/*
 * Plays whole sessions of the program and checks its menu, its dialogs and what it stores. A test
 * first schedules input, checks and a close request at times on the host's clock, and nothing
 * scheduled happens until run(), which returns the exit code. Checks inside host.at see the live
 * program, while those after program.reset() read only what was left in storage. keys and loseGame
 * return a time from which the next step is scheduled, so a change of one delay moves everything
 * after it.
 */
#include "tests/program/program_fixture.h"

#include "app/about_dialog.h"
#include "app/commands.h"
#include "app/title_screen.h"
#include "platform/base/home_folder.h"
#include "platform/phone/dialogs/dialog.h"
#include "platform/phone/menu.h"
#include "platform/phone/soft_key_bar.h"

#include <gtest/gtest.h>

namespace {

constexpr Colour lightYellow{255, 255, 128};

// Names are copied without a length check, so each must fit its entry, and there may be no more
// pairs than entries. Entries without a pair stay as the table was constructed.
HighScoreTable tableOf(std::initializer_list<std::pair<uint32_t, std::u16string_view>> entries) {
    HighScoreTable table;
    size_t i = 0;
    for (const auto& [score, name] : entries) {
        table.entries[i].score = score;
        std::copy(name.begin(), name.end(), table.entries[i].name.begin());
        ++i;
    }
    return table;
}

// Reads from whichever window is active at the time of the call, so it belongs in a step that runs
// while the dialog is open.
std::string textOf(int32_t item) {
    std::string text;
    dialogItemText(activeWindow(), item, text, 256);
    return text;
}

// The menu from the left soft key: the "Game" popup's items are New Game, Assign Buttons...,
// Options..., About... and Exit; New Game holds Easiest, Medium, Hard! and Level.
const std::initializer_list<uint32_t> openOptions = {VK_F1, VK_DOWN, VK_DOWN, VK_RETURN};
// The popup opens on its first item, so the number of VK_DOWN presses is the item's distance from
// New Game: one for Assign Buttons..., two for Options..., three for About...
const std::initializer_list<uint32_t> openAbout = {VK_F1, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
const std::initializer_list<uint32_t> openAssignButtons = {VK_F1, VK_DOWN, VK_RETURN};

TEST_F(ProgramTest, TheMenuStartsItsPresetsAndItsLevels) {
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> keys;
        int32_t junkRows;
        int32_t level;
    };
    // For Level 10, VK_UP on the first item of New Game wraps round to Level, the last one.
    // VK_RETURN then opens the level items, and two steps down reach 10.
    const Case cases[] = {
        {"Easiest", {VK_F1, VK_RETURN, VK_RETURN}, 0, 1},
        {"Medium", {VK_F1, VK_RETURN, VK_DOWN, VK_RETURN}, 6, 4},
        {"Hard!", {VK_F1, VK_RETURN, VK_DOWN, VK_DOWN, VK_RETURN}, 10, 8},
        {"Level 10", {VK_F1, VK_RETURN, VK_UP, VK_RETURN, VK_DOWN, VK_DOWN, VK_RETURN}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The highest level is 10, since the Level 10 item would otherwise be grayed and its case
        // could not start a game.
        writeRegistry("\"HighestLevel\"=dword:0000000a\n");
        // From the title, and again during the game it started, which it replaces.
        uint64_t t = keys(host.time() + 200, c.keys);
        host.at(t + 100, [&] {
            EXPECT_EQ(mainWindow().activeScreen(), gameScreenId);
            EXPECT_EQ(mainWindow().previousScreen(), titleScreenId);
            EXPECT_EQ(game().level, c.level);
            EXPECT_EQ(junkRowCount(game().playfield), c.junkRows);
            // The running game is given level 99, which no case uses, so the check after the
            // second round passes only if the menu really started a new game.
            GameRecord restarted = game();
            restarted.level = 99;
            objects().gameScreen.load(restarted);
        });
        t = keys(t + 200, c.keys);
        host.at(t + 100, [&] {
            EXPECT_EQ(game().level, c.level);
            EXPECT_EQ(mainWindow().previousScreen(), titleScreenId) << "a restart keeps the previous screen";
        });
        host.requestClose(t + 200);
        EXPECT_EQ(run(), 0);
        // The program is ended here so that the next case starts a new one. The host and its clock
        // go on, which is why each case counts from host.time().
        program.reset();
    }
}

TEST_F(ProgramTest, TheLevelItemsOpenWithTheHighestLevelReached) {
    for (uint32_t highest : {0u, 10u, 50u}) {
        SCOPED_TRACE(highest);
        char line[64];
        std::snprintf(line, sizeof line, "\"HighestLevel\"=dword:%08x\n", highest);
        writeRegistry(line);
        const uint64_t t = keys(host.time() + 200, {VK_F1, VK_RETURN, VK_UP, VK_RETURN});
        host.at(t + 100, [&, highest] {
            const MenuHandle menu = softKeyBarMenu(findSoftKeyBar(mainWindowHandle()));
            for (const LevelItem& item : levelItems) {
                // Items below level 10 are open from the start. From 10 on, an item opens once the
                // highest level has reached it, so a highest level of 10 opens the item for 10 but
                // not those above.
                const bool grayed = item.level >= 10 && highest < static_cast<uint32_t>(item.level);
                EXPECT_EQ((menuItemState(menu, item.command) & MF_GRAYED) != 0, grayed) << item.level;
            }
            if (highest == 10)
                screenshot("menu_levels");
        });
        // One Escape for each open popup: the levels, New Game and Game.
        keys(t + 200, {VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
        host.requestClose(t + 600);
        EXPECT_EQ(run(), 0);
        program.reset();
    }
}

TEST_F(ProgramTest, TheLevelItemsAreReadAfreshAfterAGameRaisedTheHighestLevel) {
    // The command starts a game at level 10 without going through the menu, where the item would
    // still be grayed as no highest level was stored. The menu is then opened in the same session,
    // so item states worked out only at the program's start would fail the test.
    command(host.time() + 200, 40021);
    const uint64_t over = loseGame(host.time() + 400);
    host.press(over + 100, VK_TACTION);
    const uint64_t t = keys(over + 300, {VK_F1, VK_RETURN, VK_UP, VK_RETURN});
    host.at(t + 100, [&] {
        const MenuHandle menu = softKeyBarMenu(findSoftKeyBar(mainWindowHandle()));
        EXPECT_EQ(menuItemState(menu, 40021) & MF_GRAYED, 0) << "10 was reached";
        EXPECT_NE(menuItemState(menu, 40022) & MF_GRAYED, 0);
    });
    keys(t + 200, {VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    host.requestClose(t + 600);
    EXPECT_EQ(run(), 0);
}

TEST_F(ProgramTest, ARankingScoreIsEnteredWithTheNameAndHighlightedOnTheTitle) {
    const char* const words[] = {"highest", "2nd highest", "3rd highest"};
    for (int32_t rank = 0; rank < 3; ++rank) {
        SCOPED_TRACE(rank);
        // The score is known only once the game has run, so it is captured by reference, filled in
        // by the step at `over`, and used by later steps and by the checks after run().
        uint32_t score = 0;
        command(host.time() + 200, commandEasiest);
        const uint64_t over = loseGame(host.time() + 400);
        host.at(over, [&, rank] {
            // The table around the final score: equal to the entry at the rank, which moves down.
            score = static_cast<uint32_t>(game().score);
            ASSERT_GT(score, 10u);
            // For a final score S the table becomes S, 2, 1 at rank 0, S+1, S, 1 at rank 1, and
            // S+2, S+1, S at rank 2. An equal score therefore has to rank above the one already
            // there. The check that S is above 10 keeps the small fillers below it.
            uint32_t scores[3];
            for (int32_t i = 0; i < 3; ++i)
                scores[i] = i < rank ? score + static_cast<uint32_t>(rank - i) : i == rank ? score : 3u - i;
            // The table is swapped when the game is over but before the press that leaves it, so
            // the new score is ranked against these entries.
            objects().highScores = tableOf({{scores[0], u"Ann"}, {scores[1], u"Bob"}, {scores[2], u"Cy"}});
        });
        host.press(over + 100, VK_TACTION);
        host.at(over + 300, [&, rank] {
            EXPECT_EQ(windowText(topWindow()), "Zandrop - High Score");
            EXPECT_EQ(textOf(1002), std::string("Congratulations! You've got the ") + words[rank] + " score!");
            EXPECT_EQ(textOf(1003), std::to_string(score));
            EXPECT_EQ(storedValue("HighestLevel"), "dword:00000001") << "the level is stored before the name is asked";
            if (rank == 1)
                screenshot("high_score_dialog");
        });
        host.typeText(over + 400, u"Zed");
        host.at(over + 500, [&] {
            EXPECT_EQ(textOf(1001), "Zed");
            EXPECT_TRUE(host.inputPanelShown()) << "the name field wants the phone's keyboard";
        });
        // In the dialog the left soft key is Done, the key that opens the menu elsewhere.
        host.press(over + 600, VK_F1);
        host.at(over + 800, [&, rank] {
            EXPECT_FALSE(host.inputPanelShown());
            EXPECT_EQ(topWindow(), mainWindowHandle());
            EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
            EXPECT_EQ(mainWindow().highlightRank(), rank);
            EXPECT_EQ(storedHighScores().entries[static_cast<size_t>(rank)].nameText(), u"Zed") << "stored at once";
            // A row counts as highlighted when more than 20 of its pixels have the highlight
            // colour. Comparing this with row == rank also proves that the other two rows are
            // plain.
            for (int32_t row = 0; row < 3; ++row)
                EXPECT_EQ(countText(listRow(row), lightYellow) > 20, row == rank) << row;
            if (rank == 1)
                screenshot("title_highlight");
        });
        host.requestClose(over + 900);
        EXPECT_EQ(run(), 0);
        program.reset();

        const HighScoreTable stored = storedHighScores();
        EXPECT_EQ(stored.entries[static_cast<size_t>(rank)].score, score);
        EXPECT_EQ(stored.entries[static_cast<size_t>(rank)].nameText(), u"Zed");
        // Each entry takes 36 bytes, a score of 4 bytes followed by the name in UTF-16 with the
        // low byte first. At rank 1 the name starts at byte 40, and the 8 bytes compared are the
        // three letters and the zero that ends them.
        const std::vector<uint8_t> bytes = storedBytes("HighScores");
        const std::vector<uint8_t> utf16(bytes.begin() + 36 * rank + 4, bytes.begin() + 36 * rank + 12);
        EXPECT_EQ(utf16, (std::vector<uint8_t>{'Z', 0, 'e', 0, 'd', 0, 0, 0}));
        if (rank == 0) {
            EXPECT_EQ(stored.entries[1].nameText(), u"Ann") << "the old best moves down";
        }
    }
}

TEST_F(ProgramTest, ANameTakesTenCharactersAtMostWithoutOuterSpacesAndNoneIsPlayer) {
    // Twelve letters are cut to ten. Spaces are dropped at both ends but kept inside, and a name
    // of spaces alone counts as empty and becomes Player.
    for (auto [typed, stored] : {std::pair{u"ABCDEFGHIJKL", u"ABCDEFGHIJ"}, std::pair{u"", u"Player"},
                                 std::pair{u"  Ada L ", u"Ada L"}, std::pair{u"   ", u"Player"}}) {
        // Scores this low are beaten by the lost game, so the new name is expected in the first
        // entry.
        writeRegistry(highScoresLine(tableOf({{3, u"Ann"}, {2, u"Bob"}, {1, u"Cy"}})));
        command(host.time() + 200, commandEasiest);
        const uint64_t over = loseGame(host.time() + 400);
        host.press(over + 100, VK_RETURN);
        // Keys other than Done leave the dialog open and the table as it was.
        keys(over + 300, {VK_ESCAPE, VK_RETURN, VK_TACTION, VK_F2, VK_DOWN});
        host.at(over + 800, [&] {
            EXPECT_EQ(windowText(topWindow()), "Zandrop - High Score");
            // The first entry is still the old one, so the score is not entered before Done.
            EXPECT_EQ(objects().highScores.entries[0].nameText(), u"Ann");
        });
        host.typeText(over + 900, typed);
        host.press(over + 1000, VK_F1);
        host.requestClose(over + 1200);
        EXPECT_EQ(run(), 0);
        program.reset();
        EXPECT_EQ(storedHighScores().entries[0].nameText(), stored);
    }
}

TEST_F(ProgramTest, RepeatedPressesAfterAGameIsOverEnterTheScoreOnce) {
    writeRegistry(highScoresLine(tableOf({{3, u"Ann"}, {2, u"Bob"}, {1, u"Cy"}})));
    command(host.time() + 200, commandEasiest);
    const uint64_t over = loseGame(host.time() + 400);
    // Two releases and a tap that came while the program was busy: all three reach the game before
    // the first end-of-game message is taken, and each makes one.
    host.at(over + 100, [&] {
        // All inputs carry the same time, and both keys are down before either is released.
        const uint64_t now = host.time();
        host.keyDown(now, VK_TACTION);
        host.keyDown(now, VK_RETURN);
        host.keyUp(now, VK_TACTION);
        host.keyUp(now, VK_RETURN);
        host.tap(now, {40, 40});
    });
    // A single Done must be enough. If each end-of-game message had opened a dialog, another would
    // still be on top at the next check.
    host.press(over + 400, VK_F1);
    host.at(over + 600, [&] {
        EXPECT_EQ(topWindow(), mainWindowHandle()) << "one dialog, closed";
        EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
    });
    // Further action keys after the return to the title must not enter the score again either.
    keys(over + 700, {VK_TACTION, VK_RETURN});
    host.requestClose(over + 1000);
    EXPECT_EQ(run(), 0);
    program.reset();
    const HighScoreTable stored = storedHighScores();
    // One new entry pushes the old ones down by one place and the third out. A score entered twice
    // would show Player in the second place as well.
    EXPECT_EQ(stored.entries[0].nameText(), u"Player");
    EXPECT_EQ(stored.entries[1].nameText(), u"Ann");
    EXPECT_EQ(stored.entries[2].nameText(), u"Bob");
}

TEST_F(ProgramTest, TheSaveQuestionAfterFiveKeysTakesThemOverOnYesOnly) {
    for (uint32_t answer : {uint32_t{'Y'}, uint32_t{'N'}}) {
        SCOPED_TRACE(static_cast<char>(answer));
        uint64_t t = keys(host.time() + 200, openAssignButtons);
        host.at(t + 50, [&] {
            EXPECT_EQ(mainWindow().activeScreen(), buttonAssignScreenId);
            screenshot("button_assign_from_title");
        });
        // The fifth key brings up the question by itself, with no further key to confirm.
        t = keys(t + 100, {'A', 'B', 'C', 'D', 'E'});
        host.at(t + 100, [&, answer] {
            EXPECT_NE(topWindow(), mainWindowHandle()) << "the question is asked";
            if (answer == 'Y')
                screenshot("save_question");
        });
        keys(t + 200, {answer});
        host.at(t + 400, [&, answer] {
            EXPECT_EQ(topWindow(), mainWindowHandle());
            EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
            EXPECT_EQ(objects().titleScreen.selection(), -1);
            // After No nothing has been written at this point. The value appears only when the
            // program ends, as the check after run() shows.
            EXPECT_EQ(storedValue("Controls").empty(), answer != 'Y') << "keys taken over are stored at once";
        });
        host.requestClose(t + 500);
        EXPECT_EQ(run(), 0);
        program.reset();
        // The first number stays 0, and the five after it are the keys in the order pressed, 32
        // bits each with the low byte first: 41 to 45 in hex are A to E. After No the default keys
        // are stored instead.
        EXPECT_EQ(storedValue("Controls"), answer == 'Y'
                                               ? "hex:00,00,00,00,41,00,00,00,42,00,00,00,43,00,00,00,44,00,00,00,45,00,00,00"
                                               : "hex:00,00,00,00,25,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,28,00,00,00");
        // Without this the second round would start with the keys stored by the first, and its
        // check for the defaults would fail.
        std::filesystem::remove(registryFile);
    }
}

TEST_F(ProgramTest, OptionsDoneStoresTheBoxesAndTheSliderAndCancelLeavesThem) {
    struct Case {
        const char* stored;
        std::initializer_list<uint32_t> keys;
        const char* afterwards;
    };
    // A value is four boxes of one byte each, then the speed in 32 bits with the low byte first.
    // In the first case VK_TACTION turns the first box from 00 to 01, four steps down reach the
    // slider, and two steps right take 07 to 09. The speed runs from 1 to 10, so 28 in hex, which
    // is 40, is stored as 0a, and 0 as 01.
    const Case cases[] = {
        // Junk rows on, the slider two steps faster, Done.
        {"00,01,00,01,07,00,00,00", {VK_TACTION, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_F1},
         "hex:01,01,00,01,09,00,00,00"},
        {"00,01,00,01,07,00,00,00", {VK_TACTION, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_F2},
         "hex:00,01,00,01,07,00,00,00"},
        // A speed out of range shows at the nearer end and is stored as that end.
        {"01,01,01,00,28,00,00,00", {VK_F1}, "hex:01,01,01,00,0a,00,00,00"},
        {"01,01,01,00,00,00,00,00", {VK_F1}, "hex:01,01,01,00,01,00,00,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterwards);
        writeRegistry(std::string("\"Options\"=hex:") + c.stored + "\n");
        uint64_t t = keys(host.time() + 200, openOptions);
        host.at(t + 50, [&] {
            EXPECT_EQ(windowText(topWindow()), "Zandrop - Options");
            if (c.keys.size() == 1)
                screenshot("options_dialog");
        });
        t = keys(t + 100, c.keys);
        host.at(t + 100, [&] {
            EXPECT_EQ(topWindow(), mainWindowHandle());
            // Done stores at once, before the window goes.
            EXPECT_EQ(storedValue("Options"), c.afterwards);
        });
        host.requestClose(t + 200);
        EXPECT_EQ(run(), 0);
        program.reset();
        // Read once more after the end, because the program saves on closing and must not bring
        // back a cancelled change.
        EXPECT_EQ(storedValue("Options"), c.afterwards);
    }
}

TEST_F(ProgramTest, TheResetQuestionRestoresTheDefaultScoresOnYesOnly) {
    for (uint32_t answer : {uint32_t{'Y'}, uint32_t{'N'}}) {
        SCOPED_TRACE(static_cast<char>(answer));
        writeRegistry(highScoresLine(tableOf({{3, u"Ann"}, {2, u"Bob"}, {1, u"Cy"}})));
        uint64_t t = keys(host.time() + 200, openOptions);
        // Five steps down go one past the slider, to the button that resets the scores.
        t = keys(t + 100, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_TACTION});
        host.at(t + 100, [&, answer] {
            EXPECT_NE(windowText(topWindow()), "Zandrop - Options") << "the question is asked over the dialog";
            if (answer == 'Y')
                screenshot("reset_question");
        });
        t = keys(t + 200, {answer});
        host.at(t + 100, [&] {
            EXPECT_EQ(windowText(topWindow()), "Zandrop - Options") << "the dialog stays open";
        });
        // The options are left with Cancel on purpose: a confirmed reset must hold even though the
        // dialog's other changes are dropped.
        t = keys(t + 200, {VK_F2});
        host.at(t + 100, [&, answer] {
            EXPECT_EQ(objects().highScores.entries[0].nameText(), answer == 'Y' ? u"Yolane" : u"Ann");
            EXPECT_EQ(storedHighScores().entries[0].nameText(), answer == 'Y' ? u"Yolane" : u"Ann")
                << "a reset is stored at once";
        });
        host.requestClose(t + 200);
        EXPECT_EQ(run(), 0);
        program.reset();
        EXPECT_EQ(storedHighScores().entries[0].nameText(), answer == 'Y' ? u"Yolane" : u"Ann");
    }
}

TEST_F(ProgramTest, AboutsButtonsEachHandTheirTargetToTheHostAndDoneClosesIt) {
    uint64_t t = keys(host.time() + 200, openAbout);
    host.at(t + 50, [&] {
        EXPECT_EQ(windowText(topWindow()), "Zandrop - About");
        screenshot("about_dialog");
    });
    // The first button is pressed twice and the second once, so the list of opened targets shows
    // that each press counts and that their order is kept.
    t = keys(t + 100, {VK_TACTION, VK_TACTION, VK_DOWN, VK_TACTION});
    host.at(t + 50, [&] {
        EXPECT_EQ(windowText(topWindow()), "Zandrop - About") << "the buttons leave it open";
        const std::vector<std::string> opened = {std::string(AboutDialog::commentTarget),
                                                 std::string(AboutDialog::commentTarget),
                                                 std::string(AboutDialog::webTarget)};
        EXPECT_EQ(host.openedTargets(), opened);
        const std::vector<std::string> home(3, homeFolder());
        EXPECT_EQ(host.openedFolders(), home) << "each starts in the user's home";
        // Guards the comparison above, which would also hold if every folder were empty.
        EXPECT_FALSE(homeFolder().empty());
    });
    t = keys(t + 100, {VK_F1});
    host.at(t + 50, [&] {
        EXPECT_EQ(topWindow(), mainWindowHandle());
        EXPECT_EQ(mainWindow().activeScreen(), titleScreenId);
    });
    host.requestClose(t + 100);
    EXPECT_EQ(run(), 0);
}

TEST_F(ProgramTest, ACloseRequestDuringAnyDialogSavesAndEndsWithCodeZero) {
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> keys;
    };
    // Two of the cases close a question and not a plain dialog. The reset question lies over
    // Options, so the request has to end both windows.
    const Case cases[] = {
        {"About", openAbout},
        {"Options", openOptions},
        {"the reset question", {VK_F1, VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_TACTION}},
        {"the save question", {VK_F1, VK_DOWN, VK_RETURN, 'A', 'B', 'C', 'D', 'E'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t t = keys(host.time() + 200, c.keys);
        host.at(t + 100, [&] { EXPECT_NE(topWindow(), mainWindowHandle()); });
        host.requestClose(t + 200);
        EXPECT_EQ(run(), 0);
        program.reset();
        // Nothing stored the keys before the close request, so finding them shows that the program
        // saved on its way out. The file is then removed, or the next case would pass on the value
        // left by this one.
        EXPECT_NE(storedValue("Controls"), "");
        std::filesystem::remove(registryFile);
    }
    // And during the high-score dialog, which first enters the score with the name typed so far.
    for (auto [typed, entered] : {std::pair{u"Kim", u"Kim"}, std::pair{u"", u"Player"}}) {
        writeRegistry(highScoresLine(tableOf({{3, u"Ann"}, {2, u"Bob"}, {1, u"Cy"}})));
        command(host.time() + 200, commandEasiest);
        const uint64_t over = loseGame(host.time() + 400);
        uint32_t score = 0;
        host.press(over + 100, VK_TACTION);
        host.at(over + 300, [&] {
            EXPECT_EQ(windowText(topWindow()), "Zandrop - High Score");
            score = static_cast<uint32_t>(game().score);
        });
        host.typeText(over + 350, typed);
        // The request comes with the dialog still open and Done never pressed, so the name has to
        // be taken from the field as it stands, with Player for an empty one.
        host.requestClose(over + 400);
        EXPECT_EQ(run(), 0);
        program.reset();
        EXPECT_NE(storedValue("Controls"), "");
        const HighScoreTable stored = storedHighScores();
        EXPECT_EQ(stored.entries[0].score, score);
        EXPECT_EQ(stored.entries[0].nameText(), entered);
        EXPECT_EQ(stored.entries[1].nameText(), u"Ann");
    }
}

} // namespace
