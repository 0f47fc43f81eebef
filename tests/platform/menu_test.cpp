/*
 * Drives a soft key menu with simulated keys, taps, timers and close requests, and checks which
 * popups it announces and which commands it posts. The fixture builds a main window with a
 * two-button bar whose menu comes from one template, and its message handler records popup handles
 * and command ids. Two tests wrap that handler and pass each message on to it. A test that runs
 * the loop has to queue a close, because the quit posted when the main window is destroyed ends
 * runLoop.
 */
#include "tests/support/platform_fixture.h"

#include "platform/phone/menu.h"
#include "platform/phone/shell_look.h"
#include "platform/phone/soft_key_bar.h"
#include "tests/support/screenshot.h"

namespace {

// The first number is an item's depth: an item belongs to the nearest one above it that is a level
// higher, so "1", "10" and "15" lie in "Level". Separators take up a position, which makes "Level"
// position 3 of "New Game".
constexpr MenuItemTemplate gameItems[] = {
    {0, "Game"},
    {1, "New Game"},
    {2, "Easiest", 40007},
    {2, "Medium", 40009},
    {2, {}, 0, MF_SEPARATOR},
    {2, "Level"},
    {3, "1", 40019},
    {3, "10", 40021, MF_GRAYED},
    {3, "15", 40022},
    {1, {}, 0, MF_SEPARATOR},
    {1, "Assign Buttons...", 40017},
    {1, "Options...", 40037, MF_GRAYED},
    {1, "About...", 40003},
    {1, {}, 0, MF_SEPARATOR},
    {1, "Exit", 40005},
    {0, "Pause", 40006},
};
constexpr MenuTemplate gameMenu{102, gameItems};

class MenuTest : public PlatformTest {
public:
    MenuTest() { openMain(); }

    // Called again after a loop has destroyed the window: it replaces main, bar, menu and
    // onMessage, while popups and commands keep what they recorded before.
    void openMain() {
        main = makeWindow("main");
        const SoftKeyButton buttons[] = {{40047, "Game", TBSTATE_ENABLED, TBSTYLE_DROPDOWN, 0},
                                         {40006, "Pause"}};
        bar = createSoftKeyBar(main, buttons, createMenu(gameMenu));
        menu = softKeyBarMenu(bar);
        onMessage = [this](const Message& m) {
            if (m.message == WM_INITMENUPOPUP && m.window == main)
                popups.push_back(m.wParam);
            if (m.message == WM_COMMAND && m.window == main)
                commands.push_back(m.wParam);
            if (m.message == WM_DESTROY && m.window == main)
                postQuitMessage(0);
            return false;
        };
    }

    WindowHandle main = noWindow;
    WindowHandle bar = noWindow;
    MenuHandle menu = noMenu;
    std::vector<uint32_t> popups;
    std::vector<uint32_t> commands;
};

// enableMenuItem searches the given menu and the popups below it by command id and returns the
// state before the change, or -1 for an id found nowhere.
TEST_F(MenuTest, AMenuFromItsTemplateHasAHandlePerPopupAndGraysByCommandAnywhere) {
    ASSERT_NE(menu, noMenu);
    EXPECT_EQ(menuItemCount(menu), 2);
    MenuHandle game = subMenu(menu, 0);
    MenuHandle newGame = subMenu(game, 0);
    MenuHandle level = subMenu(newGame, 3);
    EXPECT_NE(game, noMenu);
    EXPECT_NE(level, noMenu);
    EXPECT_EQ(subMenu(menu, 1), noMenu) << "Pause opens nothing";
    EXPECT_EQ(menuItemState(menu, 40021), static_cast<int32_t>(MF_GRAYED));
    EXPECT_EQ(enableMenuItem(game, 40021, MF_ENABLED), static_cast<int32_t>(MF_GRAYED)) << "found in a popup's popup";
    EXPECT_EQ(menuItemState(level, 40021), static_cast<int32_t>(MF_ENABLED));
    EXPECT_EQ(enableMenuItem(level, 40022, MF_GRAYED), static_cast<int32_t>(MF_ENABLED));
    EXPECT_EQ(enableMenuItem(menu, 49999, MF_GRAYED), -1);
    EXPECT_EQ(menuItemText(menu, 40017), "Assign Buttons...");

    // The depth goes from 0 straight to 2, so "B" has no parent at depth 1 and the whole template
    // is refused.
    const MenuItemTemplate skipping[] = {{0, "A"}, {2, "B", 1}};
    EXPECT_EQ(createMenu({1, skipping}), noMenu);
    EXPECT_FALSE(destroyMenu(game)) << "a popup goes only with its menu";
}

TEST_F(MenuTest, KeysWalkThePopupsAndChoosingPostsTheCommand) {
    struct Case {
        const char* what;
        std::vector<uint32_t> keys;
        std::vector<uint32_t> commands;
    };
    // The first item is selected when a popup opens. "Game" has four selectable items, so two
    // downs reach 40003 and four come back to "New Game". Digits count grayed items but not
    // separators: '3' in "Game" is the grayed "Options...", and '3' in "New Game" is "Level".
    const Case cases[] = {
        {"down skips separators and grayed items", {VK_DOWN, VK_DOWN, VK_TACTION}, {40003}},
        {"down wraps to the first", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_TACTION}, {40007}},
        {"up wraps to the last", {VK_UP, VK_RETURN}, {40005}},
        {"right opens, action chooses", {VK_RIGHT, VK_DOWN, VK_TACTION}, {40009}},
        {"a digit chooses by number", {'1', '2'}, {40009}},
        {"a digit of a popup opens it", {VK_RETURN, '3', '1'}, {40019}},
        {"a grayed item is not chosen by number", {'3'}, {}},
        {"left closes one level", {VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, {40017}},
        {"back closes the last level too", {VK_ESCAPE}, {}},
        {"the soft key closes it again", {VK_TSOFT1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands.clear();
        uint64_t t = host.time() + 10;
        host.press(t, VK_TSOFT1);
        for (uint32_t key : c.keys)
            host.press(t += 100, key);
        // The loop goes on after the menu closed: a posted message ends it.
        host.schedule(t + 100, {InputEvent::Kind::Close});
        runLoop();
        EXPECT_EQ(commands, c.commands);
        openMain();
    }
}

TEST_F(MenuTest, EachPopupIsAnnouncedBeforeItOpensAndTheOwnerCanGrayItsItems) {
    MenuHandle game = subMenu(menu, 0);
    MenuHandle newGame = subMenu(game, 0);
    MenuHandle level = subMenu(newGame, 3);
    int32_t ticks = 0;
    bool shot = false;
    // The capture copies the fixture's handler before onMessage is overwritten, so popups and
    // commands are still recorded.
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.message == WM_INITMENUPOPUP)
            enableMenuItem(static_cast<MenuHandle>(m.wParam), 40022, MF_GRAYED);
        if (m.message == WM_TIMER && m.window == main) {
            ++ticks;
            if (popups.size() == 3 && !shot) {
                shot = saveScreenshot(framebuffer(), "shell_menu", 3);
            }
        }
        return inner(m);
    };
    setTimer(main, 247, 33);
    uint64_t t = host.time() + 10;
    host.press(t, VK_TSOFT1);
    host.press(t + 100, VK_RETURN);
    host.press(t + 200, '3');
    host.press(t + 300, '3'); // "15", grayed while the popup opened
    host.press(t + 400, VK_UP);
    host.press(t + 500, VK_UP);
    host.press(t + 600, VK_DOWN);
    host.requestClose(t + 800);
    runLoop();
    EXPECT_EQ(popups, (std::vector<uint32_t>{game, newGame, level}));
    EXPECT_TRUE(commands.empty());
    // The loop runs about 810 ms up to the close, room for some 24 ticks of 33 ms. Without ticks
    // during the menu the count would stay near zero.
    EXPECT_GT(ticks, 15) << "the owner's timer goes on while the menu is open";
    EXPECT_TRUE(shot);
}

TEST_F(MenuTest, TapsOpenAndChooseAndATapOutsideClosesEverything) {
    // Each step looks at what is open and taps on it; rows are a font cell and 4 pixels high.
    const int32_t row = shellFont()->cellHeight() + 4;
    std::vector<Rect> firstPopups;
    int32_t step = 0;
    // One step per tick, 50 ms apart, lets each tap take effect before the next step looks for the
    // popup it opened or closed.
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.message == WM_TIMER && m.window == main) {
            WindowHandle popup = findOwnedWindow(main, "MenuPopup");
            Rect r = windowRect(popup);
            uint64_t t = host.time() + 1;
            switch (step++) {
            case 0: host.tap(t, {20, 230}); break; // the "Game" label
            case 1: firstPopups.push_back(r); host.tap(t, {5, 5}); break; // outside
            case 2: EXPECT_EQ(popup, noWindow); host.tap(t, {20, 230}); break;
            // One pixel plus half a row below the popup's top is inside the first row; the next
            // step adds a whole row to land in the second.
            case 3: host.tap(t, {r.left + 20, r.top + 1 + row / 2}); break; // "New Game" opens its popup
            case 4: {
                // The last popup opened is above the first: the one that holds the tap.
                host.tap(t, {170, r.top + 1 + row + row / 2}); // its second row, "Medium"
                break;
            }
            case 5: killTimer(main, 1); host.requestClose(t); break;
            }
        }
        return inner(m);
    };
    setTimer(main, 1, 50);
    runLoop();
    ASSERT_EQ(firstPopups.size(), 1u);
    EXPECT_EQ(firstPopups[0].bottom, 220) << "opens upward from the soft key";
    EXPECT_EQ(firstPopups[0].left, 0);
    EXPECT_EQ(commands, (std::vector<uint32_t>{40009}));
}

} // namespace

namespace {

// With two popups open the request still destroys the main window, and runLoop returns the 0 its
// handler posted.
TEST_F(MenuTest, ACloseRequestWhileTheMenuIsOpenEndsItAndTheProgram) {
    uint64_t t = host.time() + 10;
    host.press(t, VK_TSOFT1);
    host.press(t + 50, VK_RETURN); // a popup's popup is open too
    host.requestClose(t + 100);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_FALSE(isWindow(main));
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_TRUE(commands.empty());
}

} // namespace
