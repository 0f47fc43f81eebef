/*
 * Drives the button assignment screen with synthetic key, tap and command messages and checks the
 * captured rows, the waiting row, the cursor and the resulting key assignment. The fixture joins
 * real settings and back-buffer objects to a switcher that only counts departures. A visit begins
 * with enter(); captured keys stay in the screen's rows during it and reach ControlKeys only when
 * it ends in keeping them.
 */
#include "app/button_assign_screen.h"

#include "app/commands.h"
#include "app/screen_switcher.h"
#include "platform/phone/soft_key_bar.h"
#include "presentation/back_buffer.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"
#include "settings/settings_store.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

namespace {

// Turns a departure from the screen into a count; the other requests do nothing, and no score is
// highlighted.
class CountingSwitcher : public ScreenSwitcher {
public:
    void startGame(int32_t, int32_t) override {}
    void leaveButtonAssign() override { ++leaves; }
    void redrawTitle() override {}
    int32_t highlightRank() const override { return -1; }
    int32_t leaves = 0;
};

class ButtonAssignTest : public PlatformTest {
protected:
    ButtonAssignTest() {
        window = makeWindow();
        // The upcast comes before the conversion to an integer, so the stored address is that of
        // the ScreenSwitcher part.
        setWindowData(window, reinterpret_cast<intptr_t>(static_cast<ScreenSwitcher*>(&switcher)));
        backBuffer.createBackBuffer();
    }
    ~ButtonAssignTest() override { destroyWindow(window); }

    void enter() { screen.enter(window, backBuffer.context()); }
    void keyDown(uint32_t key) { screen.handleMessage(WM_KEYDOWN, key, 1); }
    void keyUp(uint32_t key) { screen.handleMessage(WM_KEYUP, key, 1 | KEY_PREVIOUSLY_DOWN | KEY_RELEASED); }
    void press(uint32_t key) {
        keyDown(key);
        keyUp(key);
    }
    void tap(uint32_t message, Point point) { screen.handleMessage(message, 1, packPoint(point.x, point.y)); }
    std::vector<uint32_t> rowKeys() const {
        std::vector<uint32_t> rows;
        for (const auto& row : screen.assignRows())
            rows.push_back(row.key);
        return rows;
    }
    // Listed in row order, so the result compares directly with rowKeys().
    std::vector<uint32_t> controls() const {
        return {keys.moveLeft, keys.moveRight, keys.rotateCW, keys.rotateCCW, keys.dropPiece};
    }

    WindowHandle window = noWindow;
    CountingSwitcher switcher;
    ControlKeys keys;
    GameOptions options;
    HighScoreTable table;
    SettingsStore store{keys, options, table};
    BackBuffer backBuffer;
    // Declared after the objects it refers to, so it is destroyed before them.
    ButtonAssignScreen screen{keys, store, backBuffer};
};

TEST(KeyName, NamesEveryKindOfCode) {
    struct Case {
        uint32_t code;
        const char* name;
    };
    // Many codes sit at the edges of ranges, such as 48 and 57 for the digits; gaps like 58 and
    // 136 and the largest value check the fallback text.
    const Case cases[] = {
        {1, "Left Button"}, {8, "Back"},     {13, "Return"},     {27, "Esc"},        {32, "Space"},
        {37, "Left"},       {40, "Down"},    {47, "Help"},       {48, "0"},          {57, "9"},
        {65, "A"},          {90, "Z"},       {93, "Apps"},       {96, "Numpad 0"},   {97, "Numpad 1"},
        {105, "Numpad 9"},  {106, "*"},      {108, "|"},         {111, "/"},         {112, "F1"},
        {133, "F22"},       {134, "Action Key"}, {135, "F24"},   {160, "Left Shift"}, {165, "Right Menu"},
        {193, "App Key 1"}, {198, "App Key 6"}, {0, "(assigned)"}, {5, "(assigned)"}, {58, "(assigned)"},
        {136, "(assigned)"}, {199, "(assigned)"}, {200, "(assigned)"}, {0xFFFFFFFF, "(assigned)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyName(c.code), c.name) << c.code;
}

TEST_F(ButtonAssignTest, TheLayoutFollowsTheClientArea) {
    const Rect client{0, 0, 176, 220};
    // Rows are 20 pixels apart: label 0 starts at 12 and label 4 at 12 + 4 * 20 = 92. Key box 0
    // covers y 13 to 30, so y 31 misses it and y 33 is the first line of box 1.
    EXPECT_EQ(ButtonAssignScreen::labelRect(client, 0), (Rect{8, 12, 76, 32}));
    EXPECT_EQ(ButtonAssignScreen::keyBox(client, 0), (Rect{81, 13, 166, 31}));
    EXPECT_EQ(ButtonAssignScreen::labelRect(client, 4), (Rect{8, 92, 76, 112}));
    enter();
    EXPECT_EQ(screen.rowAt({81, 13}), 0);
    EXPECT_EQ(screen.rowAt({165, 30}), 0);
    EXPECT_EQ(screen.rowAt({166, 20}), -1) << "right edge excluded";
    EXPECT_EQ(screen.rowAt({100, 31}), -1) << "between the boxes";
    EXPECT_EQ(screen.rowAt({100, 33}), 1);
    EXPECT_EQ(screen.rowAt({80, 20}), -1);
}

TEST_F(ButtonAssignTest, FiveKeysFillTheRowsInOrderAndTheFirstWaitsAtEntry) {
    enter();
    EXPECT_EQ(screen.captureRow(), 0);
    EXPECT_EQ(screen.cursorRow(), 0);
    EXPECT_EQ(rowKeys(), controls()) << "the rows start from the key assignment";
    screen.draw(nullptr);
    DrawingContext* context = backBuffer.context();
    // The back buffer is copied to a bitmap whose pixels can be read: y 28 lies in box 0 and y 48
    // in box 1.
    Bitmap probe(176, 220);
    DrawingContext copy;
    copy.selectBitmap(&probe);
    copy.copyBlock(0, 0, 176, 220, *context, 0, 0);
    EXPECT_EQ(probe.view().row(28)[90], lightGreyBrush.colour.toPixel()) << "the waiting box is grey";
    EXPECT_EQ(probe.view().row(48)[90], whiteBrush.colour.toPixel());
    saveScreenshot(probe.view(), "button_assign_entry");

    for (uint32_t key : {uint32_t{'A'}, uint32_t{'B'}, uint32_t{'C'}, uint32_t{'D'}})
        press(key);
    EXPECT_EQ(screen.captureRow(), 4);
    // The fifth capture happens on the press itself and leaves no row waiting.
    keyDown('E');
    EXPECT_EQ(screen.captureRow(), -1);
    EXPECT_EQ(rowKeys(), (std::vector<uint32_t>{'A', 'B', 'C', 'D', 'E'}));
    EXPECT_EQ(controls(), (std::vector<uint32_t>{37, 39, 13, 38, 40})) << "nothing is taken over yet";
}

TEST_F(ButtonAssignTest, AfterActionOrReturnPressesWaitForReturnsRelease) {
    // Both keys start the same wait, and it is Return's release that ends it even when the action
    // key began it.
    for (uint32_t key : {VK_TACTION, VK_RETURN}) {
        enter();
        keyDown(key);
        EXPECT_EQ(screen.captureRow(), 1);
        press('X');
        keyDown('Y');
        EXPECT_EQ(screen.captureRow(), 1) << "ignored until Return is released";
        keyUp(VK_RETURN);
        keyDown('Z');
        EXPECT_EQ(screen.captureRow(), 2);
        EXPECT_EQ(rowKeys()[1], uint32_t{'Z'});
    }
}

TEST_F(ButtonAssignTest, AVisitThatEndedWaitingForReturnsReleaseDoesNotCarryOver) {
    enter();
    keyDown(VK_TACTION);
    screen.handleMessage(WM_COMMAND, commandPause, 0);
    enter();
    keyDown('Q');
    EXPECT_EQ(screen.captureRow(), 1) << "the first press of the next visit is captured";
    EXPECT_EQ(rowKeys()[0], uint32_t{'Q'});
}

TEST_F(ButtonAssignTest, AHeldKeyFillsTheFollowingRowsAsItRepeats) {
    enter();
    for (int i = 0; i < 3; ++i)
        screen.handleMessage(WM_KEYDOWN, 'Q', 1 | (i ? KEY_PREVIOUSLY_DOWN : 0));
    // Three key-down messages fill rows 0 to 2; rows 3 and 4 keep the default codes 38 and 40.
    EXPECT_EQ(rowKeys(), (std::vector<uint32_t>{'Q', 'Q', 'Q', 38, 40}));
}

TEST_F(ButtonAssignTest, AReturnReleaseRestartsTheWaitingAtTheCursorRow) {
    enter();
    press('A');
    press('B');
    EXPECT_EQ(screen.captureRow(), 2);
    // The captures moved the waiting row to 2 but not the cursor, so the waiting goes back to row
    // 0.
    keyUp(VK_RETURN);
    EXPECT_EQ(screen.captureRow(), 0) << "the cursor stays on the first row";
}

TEST_F(ButtonAssignTest, UpAndDownMoveTheCursorWhenNoRowWaits) {
    enter();
    tap(WM_LBUTTONDOWN, {10, 150});
    EXPECT_EQ(screen.captureRow(), -1) << "a tap outside the boxes and zones ends the waiting";
    // The cursor starts at 0 and wraps both ways: up gives 4 and then 3, down gives 4 and then 0.
    // The letter key leaves it there.
    const std::vector<std::pair<uint32_t, int32_t>> steps = {{VK_UP, 4}, {VK_UP, 3}, {VK_DOWN, 4}, {VK_DOWN, 0}, {'A', 0}};
    for (auto [key, row] : steps) {
        keyDown(key);
        EXPECT_EQ(screen.cursorRow(), row) << key;
    }
    EXPECT_EQ(switcher.leaves, 0);
}

TEST_F(ButtonAssignTest, CancelTakesOverTheKeysCapturedSoFar) {
    enter();
    press('A');
    press('B');
    screen.handleMessage(WM_COMMAND, commandPause, 0);
    // Rows 2 to 4 were not captured and keep their starting codes.
    EXPECT_EQ(controls(), (std::vector<uint32_t>{'A', 'B', 13, 38, 40}));
    EXPECT_EQ(switcher.leaves, 1);
}

TEST_F(ButtonAssignTest, TapsChooseARowAndEndInTheKeepOrDiscardZone) {
    struct Case {
        Point release;
        bool takenOver;
    };
    // At y 200, x 40 keeps the keys, x 120 discards them and x 88 lies in neither zone.
    for (const Case& c : {Case{{40, 200}, true}, Case{{120, 200}, false}, Case{{88, 200}, false}}) {
        // The first case changes the assignment, so each case starts again from the defaults.
        keys = ControlKeys();
        switcher.leaves = 0;
        enter();
        tap(WM_LBUTTONDOWN, {100, 75});
        EXPECT_EQ(screen.captureRow(), 3) << "a press on a key box makes that row wait";
        press('K');
        const bool inZone = c.release.x != 88;
        tap(WM_LBUTTONDOWN, c.release);
        // Capturing K moved the waiting from row 3 to row 4. A press outside the zones ends it,
        // while in a zone nothing happens until the release.
        EXPECT_EQ(screen.captureRow(), inZone ? 4 : -1) << "a press in a zone changes nothing";
        tap(WM_LBUTTONUP, c.release);
        EXPECT_EQ(switcher.leaves, inZone ? 1 : 0) << c.release.x;
        EXPECT_EQ(keys.rotateCCW, c.takenOver ? uint32_t{'K'} : VK_UP) << c.release.x;
    }
}

TEST_F(ButtonAssignTest, AllSixApplicationButtonsComeToTheWindowUntilTheEnd) {
    // 195 is the third application button. Together with 194, captured into row 0 below, it is
    // assigned when the visit ends and so stays bound; the other four are released.
    keys.dropPiece = 195;
    enter();
    for (uint32_t key = VK_APP1; key <= VK_APP6; ++key)
        EXPECT_EQ(appButtonOwner(key), window) << key;
    press(194);
    screen.handleMessage(WM_COMMAND, commandPause, 0);
    for (uint32_t key = VK_APP1; key <= VK_APP6; ++key)
        EXPECT_EQ(appButtonOwner(key), key == 194 || key == 195 ? window : noWindow) << key;
}

TEST_F(ButtonAssignTest, TheSoftKeysAreSavedAtEntryAndPutBackAtTheEnd) {
    const SoftKeyButton buttons[] = {{commandGameMenu, "Game"}, {commandPause, "Unpause"}};
    // The bar must exist before entry, which hides one soft key and relabels the other.
    ASSERT_NE(createSoftKeyBar(window, buttons), noWindow);
    enter();
    EXPECT_FALSE(screen.isSoftKeyVisible(commandGameMenu));
    char text[100];
    screen.getSoftKeyText(commandPause, text, sizeof text);
    EXPECT_STREQ(text, "Cancel");
    screen.handleMessage(WM_COMMAND, commandPause, 0);
    screen.onDeactivate();
    EXPECT_TRUE(screen.isSoftKeyVisible(commandGameMenu));
    EXPECT_TRUE(screen.isSoftKeyVisible(commandPause));
    screen.getSoftKeyText(commandPause, text, sizeof text);
    EXPECT_STREQ(text, "Unpause");
}

} // namespace
