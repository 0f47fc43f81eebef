/*
 * Checks soft-key bars from the outside: a test builds a bar on a window, scripts key presses and
 * taps on the host's clock, runs the message loop and compares the commands and popups that
 * arrived. The fixture's handler collects both lists and ends the loop once the main window is
 * destroyed, so a scripted run finishes with a close event. Input has to be scheduled before the
 * loop starts or from inside a handler. Where the look of the strip matters, the framebuffer is
 * read instead.
 */
#include "tests/support/platform_fixture.h"

#include "platform/base/resources.h"
#include "platform/phone/soft_key_bar.h"

namespace {

// The first number is the nesting depth, so Game is a popup that holds Easiest and Exit; the last
// is the command sent.
constexpr MenuItemTemplate barMenuItems[] = {{0, "Game"}, {1, "Easiest", 40007}, {1, "Exit", 40005}};
constexpr MenuTemplate barMenu{102, barMenuItems};

class SoftKeyBarTest : public PlatformTest {
public:
    SoftKeyBarTest() {
        main = makeWindow("main");
        // Returning false leaves each message to the default handling. A close then destroys the
        // main window, and only that destruction posts the quit, not a dialog's.
        onMessage = [this](const Message& m) {
            if (m.message == WM_COMMAND)
                commands.emplace_back(m.window, m.wParam);
            if (m.message == WM_INITMENUPOPUP)
                popups.push_back(m.wParam);
            if (m.message == WM_DESTROY && m.window == main)
                postQuitMessage(0);
            return false;
        };
    }

    WindowHandle main = noWindow;
    std::vector<std::pair<WindowHandle, uint32_t>> commands;
    std::vector<uint32_t> popups;
};

TEST_F(SoftKeyBarTest, AResourceBarTakesItsTextsFromTheStringTableAndButtonsAreReadAndSetByCommand) {
    // The second number is a string table id, not a text, which is why the first button must read
    // back as loadString(104).
    const SoftKeyButtonTemplate buttons[] = {{40047, 104, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
                                             {40006, 40015, TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTYLE_AUTOSIZE}};
    WindowHandle bar = createSoftKeyBar(main, SoftKeyBarTemplate{102, 0, buttons});
    ASSERT_NE(bar, noWindow);
    std::string text;
    EXPECT_TRUE(softKeyButtonText(bar, 40047, text));
    EXPECT_EQ(text, loadString(104));
    EXPECT_EQ(softKeyButtonState(bar, 40006), TBSTATE_ENABLED | TBSTATE_HIDDEN);
    EXPECT_TRUE(isSoftKeyButtonHidden(bar, 40006));
    // Only the hidden bit goes: ENABLED | HIDDEN becomes ENABLED.
    EXPECT_TRUE(setSoftKeyButtonHidden(bar, 40006, false));
    EXPECT_EQ(softKeyButtonState(bar, 40006), TBSTATE_ENABLED);
    EXPECT_TRUE(setSoftKeyButtonText(bar, 40006, "Unpause"));
    EXPECT_TRUE(softKeyButtonText(bar, 40006, text));
    EXPECT_EQ(text, "Unpause");
    EXPECT_FALSE(setSoftKeyButtonText(bar, 49999, "x"));
    EXPECT_EQ(softKeyButtonState(bar, 49999), -1);
    EXPECT_FALSE(isSoftKeyButtonHidden(bar, 49999));
    EXPECT_EQ(createSoftKeyBar(main, SoftKeyBarTemplate{102, 0, buttons}), noWindow) << "one bar per window";
    EXPECT_EQ(createSoftKeyBar(main, 9999), noWindow) << "no such resource";
}

TEST_F(SoftKeyBarTest, SoftKeysAndTapsPressTheButtonsOfTheBarOnTopOnly) {
    const SoftKeyButton mainButtons[] = {{40047, "Game", TBSTATE_ENABLED, TBSTYLE_DROPDOWN, 0}, {40006, "Pause"}};
    WindowHandle mainBar = createSoftKeyBar(main, mainButtons, createMenu(barMenu));
    WindowHandle dialog = makeWindow("dialog", main);
    const SoftKeyButton dialogButtons[] = {{40058, "Done"}, {40059, "Cancel", 0}}; // Cancel grayed
    WindowHandle dialogBar = createSoftKeyBar(dialog, dialogButtons);
    updateWindow(mainBar);
    updateWindow(dialogBar);
    uint64_t t = host.time() + 10;
    host.press(t, VK_TSOFT1);            // the dialog's "Done"
    host.press(t + 50, VK_TSOFT2);       // grayed: nothing
    host.tap(t + 100, {150, 230});       // grayed: nothing
    host.tap(t + 150, {10, 230});        // "Done" again
    host.schedule(t + 200, {InputEvent::Kind::Close});
    // The copy in inner keeps the recording handler reachable after onMessage is replaced. The
    // size is read before inner records, so 1 means the second command is just arriving.
    onMessage = [&, inner = onMessage](const Message& m) {
        // Once both have come, the dialog's bar is hidden: its keys then do nothing.
        if (m.message == WM_COMMAND && commands.size() == 1) {
            showWindow(dialogBar, SW_HIDE);
            host.press(host.time() + 1, VK_TSOFT1);
        }
        return inner(m);
    };
    runLoop();
    EXPECT_EQ(commands, (std::vector<std::pair<WindowHandle, uint32_t>>{{dialog, 40058}, {dialog, 40058}}));
}

TEST_F(SoftKeyBarTest, TheStripShowsTheBarOfTheWindowOnTopAndIsEmptyWithoutOne) {
    const SoftKeyButton mainButtons[] = {{40047, "Game"}, {40006, "Pause"}};
    WindowHandle mainBar = createSoftKeyBar(main, mainButtons);
    updateWindow(mainBar);
    // Copies 20 rows as one run from the first row below the main screen, which relies on the rows
    // lying in memory without gaps.
    auto strip = [&] {
        PixelView s = framebuffer();
        return std::vector<Pixel>(s.row(mainScreenHeight), s.row(mainScreenHeight) + screenWidth * 20);
    };
    std::vector<Pixel> withMainBar = strip();
    makeWindow("dialog", main);
    std::vector<Pixel> empty = strip();
    EXPECT_NE(empty, withMainBar) << "a window on top without a bar leaves the strip empty";
    host.press(host.time() + 10, VK_TSOFT1);
    host.schedule(host.time() + 100, {InputEvent::Kind::Close});
    runLoop();
    EXPECT_TRUE(commands.empty()) << "the bar of a window below does not take the keys";
}

TEST_F(SoftKeyBarTest, ADropDownOpensItsPopupAndTheOtherButtonSendsItsCommand) {
    const SoftKeyButton buttons[] = {{40047, "Game", TBSTATE_ENABLED, TBSTYLE_DROPDOWN, 0}, {40006, "Pause"}};
    WindowHandle bar = createSoftKeyBar(main, buttons, createMenu(barMenu));
    MenuHandle game = subMenu(softKeyBarMenu(bar), 0);
    uint64_t t = host.time() + 10;
    host.press(t, VK_TSOFT1);
    // The popup opens on Easiest, so one step down reaches Exit and the action key sends 40005.
    host.press(t + 50, VK_DOWN);
    host.press(t + 100, VK_TACTION);
    host.press(t + 150, VK_TSOFT2);
    host.schedule(t + 200, {InputEvent::Kind::Close});
    runLoop();
    EXPECT_EQ(popups, (std::vector<uint32_t>{game}));
    EXPECT_EQ(commands, (std::vector<std::pair<WindowHandle, uint32_t>>{{main, 40005}, {main, 40006}}));
}

} // namespace
