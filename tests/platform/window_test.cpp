#include "tests/support/platform_fixture.h"

#include "platform/graphics/drawing_context.h"
#include "platform/resources.h"
#include "platform/soft_key_bar.h"
#include "platform/soft_key_bar_keys.h"

namespace {

using WindowTest = PlatformTest;

constexpr uint32_t MSG_A = WM_USER + 1;
constexpr uint32_t MSG_B = WM_USER + 2;

std::vector<uint32_t> numbers(const std::vector<Message>& messages, std::initializer_list<uint32_t> wanted) {
    std::vector<uint32_t> out;
    for (const Message& m : messages) {
        for (uint32_t w : wanted) {
            if (m.message == w)
                out.push_back(m.message);
        }
    }
    return out;
}

TEST_F(WindowTest, SendIsHandledAtOncePostWaitsForTheLoopAndQuitComesLast) {
    WindowHandle w = makeWindow();
    onMessage = [&](const Message& m) {
        if (m.message == MSG_A)
            postQuitMessage(7);
        return false;
    };
    log.clear();
    postMessage(w, MSG_A, 0, 0);
    EXPECT_EQ(sendMessage(w, MSG_B, 0, 0), 0);
    EXPECT_EQ(numbers(log, {MSG_A, MSG_B}), (std::vector<uint32_t>{MSG_B}));
    postMessage(w, MSG_B, 0, 0);
    EXPECT_EQ(runLoop(), 7);
    EXPECT_EQ(numbers(log, {MSG_A, MSG_B}), (std::vector<uint32_t>{MSG_B, MSG_A, MSG_B}));
}

TEST_F(WindowTest, PostingToAWindowThatIsGoneFails) {
    WindowHandle w = makeWindow();
    destroyWindow(w);
    EXPECT_FALSE(postMessage(w, MSG_A, 0, 0));
    EXPECT_EQ(sendMessage(w, MSG_A, 0, 0), 0);
    EXPECT_FALSE(isWindow(w));
}

TEST_F(WindowTest, PaintComesOnceAfterPostedMessagesHoweverOftenInvalidated) {
    WindowHandle w = makeWindow();
    onMessage = [&](const Message& m) {
        if (m.message == WM_PAINT)
            postQuitMessage(0);
        return false;
    };
    log.clear();
    invalidate(w, false);
    invalidate(w, true);
    invalidate(w, false);
    postMessage(w, MSG_A, 0, 0);
    runLoop();
    EXPECT_EQ(numbers(log, {MSG_A, WM_PAINT}), (std::vector<uint32_t>{MSG_A, WM_PAINT}));
}

TEST_F(WindowTest, ErasingPaintFillsTheClientAreaWithTheClassBrush) {
    WindowHandle w = makeWindow();
    updateWindow(w);
    Pixel strip = framebuffer().row(230)[10];
    DrawingContext* context = windowContext(w);
    context->fillRect({0, 0, 176, 240}, Brush{rgb(1, 2, 3)});
    releaseWindowContext(w, context);
    EXPECT_EQ(framebuffer().row(10)[10], rgb(1, 2, 3).toPixel());
    invalidate(w, true);
    updateWindow(w); // the default handling begins and ends painting
    EXPECT_EQ(framebuffer().row(10)[10], whiteBrush.colour.toPixel());
    EXPECT_EQ(framebuffer().row(230)[10], strip) << "the soft-key strip is not the window's";
}

TEST_F(WindowTest, TimerFiresAtItsPeriodOnTheVirtualClockAndStops) {
    WindowHandle w = makeWindow();
    uint64_t start = host.time();
    std::vector<uint64_t> times;
    onMessage = [&](const Message& m) {
        if (m.message == WM_TIMER && m.wParam == 247) {
            times.push_back(host.time() - start);
            if (times.size() == 3)
                killTimer(w, 247);
        }
        return false;
    };
    setTimer(w, 247, 33);
    host.requestClose(start + 1000);
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return inner(m);
    };
    runLoop();
    EXPECT_EQ(times, (std::vector<uint64_t>{33, 66, 99}));
}

TEST_F(WindowTest, BusyProgramGetsOneLateTimerNotAPile) {
    WindowHandle w = makeWindow();
    uint64_t start = host.time();
    std::vector<uint64_t> times;
    onMessage = [&](const Message& m) {
        if (m.message == WM_TIMER) {
            times.push_back(host.time() - start);
            if (times.size() == 1)
                host.advance(500); // the first tick keeps the program busy for half a second
            if (times.size() == 3)
                postQuitMessage(0);
        }
        return false;
    };
    setTimer(w, 1, 33);
    runLoop();
    EXPECT_EQ(times, (std::vector<uint64_t>{33, 533, 566}));
}

TEST_F(WindowTest, TimerRunsAcrossTheWrapOfTheTickCount) {
    host.setTime((uint64_t{1} << 32) - 40);
    WindowHandle w = makeWindow();
    int ticks = 0;
    onMessage = [&](const Message& m) {
        if (m.message == WM_TIMER && ++ticks == 3)
            postQuitMessage(0);
        return false;
    };
    setTimer(w, 1, 33);
    runLoop();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host.time(), (uint64_t{1} << 32) - 40 + 99);
    EXPECT_EQ(tickCount(), 59u);
}

TEST_F(WindowTest, NestedLoopKeepsTheOuterWindowsTimerPaintAndPostedMessagesFlowing) {
    WindowHandle outer = makeWindow("outer");
    updateWindow(outer);
    setTimer(outer, 247, 33);
    bool done = false;
    int outerTicks = 0;
    onMessage = [&](const Message& m) {
        if (m.window == outer && m.message == WM_TIMER) {
            ++outerTicks;
            invalidate(outer, false);
            if (outerTicks == 2)
                postMessage(outer, MSG_A, 0, 0);
        }
        if (m.window == outer && m.message == MSG_A)
            done = true;
        return false;
    };
    WindowHandle dialog = makeWindow("dialog", outer);
    log.clear();
    EXPECT_TRUE(runModalLoop(done));
    destroyWindow(dialog);

    auto outerMessages = [&](uint32_t n) {
        int count = 0;
        for (const Message& m : received(n))
            count += m.window == outer;
        return count;
    };
    EXPECT_EQ(outerMessages(WM_TIMER), 2);
    EXPECT_EQ(outerMessages(WM_PAINT), 1);
    EXPECT_EQ(outerMessages(MSG_A), 1);
}

TEST_F(WindowTest, QuitInsideANestedLoopEndsItAndTheOuterLoopToo) {
    makeWindow();
    bool done = false;
    postQuitMessage(3);
    EXPECT_FALSE(runModalLoop(done));
    EXPECT_EQ(runLoop(), 3);
}

TEST_F(WindowTest, ActivationAndFocusFollowWindowsAndTheDesktop) {
    WindowHandle main = makeWindow("main");
    EXPECT_EQ(activeWindow(), main);
    log.clear();
    WindowHandle second = makeWindow("second", main);
    EXPECT_EQ(activeWindow(), second);
    auto seen = [&] {
        std::vector<std::tuple<WindowHandle, uint32_t, uint32_t>> out;
        for (const Message& m : log) {
            if (m.message == WM_ACTIVATE || m.message == WM_SETFOCUS || m.message == WM_KILLFOCUS)
                out.emplace_back(m.window, m.message, m.message == WM_ACTIVATE ? m.wParam : 0);
        }
        log.clear();
        return out;
    };
    using Seen = std::vector<std::tuple<WindowHandle, uint32_t, uint32_t>>;
    EXPECT_EQ(seen(), (Seen{{main, WM_ACTIVATE, WA_INACTIVE},
                            {main, WM_KILLFOCUS, 0},
                            {second, WM_ACTIVATE, WA_ACTIVE},
                            {second, WM_SETFOCUS, 0}}));

    destroyWindow(second);
    EXPECT_EQ(activeWindow(), main);
    EXPECT_EQ(seen(), (Seen{{second, WM_ACTIVATE, WA_INACTIVE},
                            {second, WM_KILLFOCUS, 0},
                            {main, WM_ACTIVATE, WA_ACTIVE},
                            {main, WM_SETFOCUS, 0}}));

    host.schedule(host.time(), {InputEvent::Kind::FocusLost});
    host.schedule(host.time() + 10, {InputEvent::Kind::FocusGained});
    host.schedule(host.time() + 20, {InputEvent::Kind::Close});
    onMessage = [](const Message& m) {
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return false;
    };
    runLoop();
    EXPECT_EQ(seen(), (Seen{{main, WM_ACTIVATE, WA_INACTIVE},
                            {main, WM_KILLFOCUS, 0},
                            {main, WM_ACTIVATE, WA_ACTIVE},
                            {main, WM_SETFOCUS, 0},
                            {main, WM_ACTIVATE, WA_INACTIVE},
                            {main, WM_KILLFOCUS, 0}}));
    EXPECT_FALSE(isWindow(main)) << "a close request reaches the main window as WM_CLOSE";
}

TEST_F(WindowTest, KeysReachTheFocusWindowAndApplicationButtonsOnlyTheirOwner) {
    WindowHandle main = makeWindow("main");
    uint64_t t = host.time();
    host.keyDown(t, VK_LEFT);
    host.keyDown(t, VK_LEFT, true);
    host.keyUp(t, VK_LEFT);
    host.press(t, VK_APP1);           // held by nobody
    host.press(t + 100, VK_APP1 + 2); // held by the window from then on
    host.requestClose(t + 200);
    onMessage = [&](const Message& m) {
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return false;
    };
    associateAppButton(VK_APP1 + 2, main);
    EXPECT_EQ(appButtonOwner(VK_APP1 + 2), main);
    EXPECT_FALSE(associateAppButton(VK_APP1 - 1, main));
    runLoop();

    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> keys;
    for (const Message& m : log) {
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
            keys.emplace_back(m.message, m.wParam, static_cast<uint32_t>(m.lParam) >> 30);
    }
    using Keys = std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>;
    EXPECT_EQ(keys, (Keys{{WM_KEYDOWN, VK_LEFT, 0},
                          {WM_KEYDOWN, VK_LEFT, 1},
                          {WM_KEYUP, VK_LEFT, 3},
                          {WM_KEYDOWN, VK_APP1 + 2, 0},
                          {WM_KEYUP, VK_APP1 + 2, 3}}));
}

TEST_F(WindowTest, TheSoftKeyBarTurnsSoftKeysIntoCommandsOfItsShownButtons) {
    WindowHandle plain = makeWindow("plain");
    WindowHandle main = makeWindow("main");
    const SoftKeyButton buttons[] = {{40047, "Game"}, {40006, "Pause", TBSTATE_HIDDEN}};
    WindowHandle bar = createSoftKeyBar(main, buttons);
    ASSERT_NE(bar, noWindow);
    EXPECT_EQ(findSoftKeyBar(main), bar);
    EXPECT_EQ(findSoftKeyBar(plain), noWindow);
    EXPECT_EQ(activeWindow(), main) << "the bar never takes the activation";

    uint64_t t = host.time();
    host.press(t, VK_TSOFT2, 10); // while hidden: nothing happens
    host.keyDown(t + 100, VK_TSOFT2);
    host.keyDown(t + 110, VK_TSOFT2, true);
    host.keyUp(t + 120, VK_TSOFT2);
    host.press(t + 200, VK_TSOFT1);
    host.requestClose(t + 300);
    setTimer(main, 9, 50);
    onMessage = [&](const Message& m) {
        if (m.message == WM_TIMER) {
            killTimer(main, 9);
            setSoftKeyButtonHidden(bar, 40006, false);
        }
        if (m.message == WM_DESTROY && m.window == main)
            postQuitMessage(0);
        return false;
    };
    log.clear();
    runLoop();

    std::vector<uint32_t> commands;
    for (const Message& m : received(WM_COMMAND))
        commands.push_back(m.wParam);
    EXPECT_EQ(commands, (std::vector<uint32_t>{40006, 40047}));
    for (const Message& m : log) {
        bool softKeyMessage = (m.message == WM_KEYDOWN || m.message == WM_KEYUP) && isSoftKey(m.wParam);
        EXPECT_FALSE(softKeyMessage) << "a soft key reached a window: " << m.message;
    }
}

TEST_F(WindowTest, TapReachesTheWindowUnderItInClientPixels) {
    makeWindow("main");
    host.tap(host.time(), {30, 40});
    host.tap(host.time(), {30, 230}); // the soft-key strip belongs to no window here
    host.requestClose(host.time() + 1);
    onMessage = [&](const Message& m) {
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return false;
    };
    runLoop();
    ASSERT_EQ(received(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(unpackPoint(received(WM_LBUTTONDOWN)[0].lParam), (Point{30, 40}));
    EXPECT_EQ(received(WM_LBUTTONUP).size(), 1u);
}

TEST_F(WindowTest, FindsTopLevelWindowsByClassAndTitle) {
    WindowHandle main = makeWindow("Zandrop");
    makeWindow("owned", main);
    EXPECT_EQ(findWindow("Recording", "Zandrop"), main);
    EXPECT_EQ(findWindow("Recording", "owned"), noWindow);
    EXPECT_EQ(findWindow("Other", "Zandrop"), noWindow);
    int raises = host.raiseCount();
    EXPECT_TRUE(bringToFront(main));
    EXPECT_EQ(activeWindow(), main);
    EXPECT_EQ(host.raiseCount(), raises + 1);
}

TEST_F(WindowTest, IdleLoopWaitsWithoutAdvancingOnItsOwn) {
    // No timer and nothing scripted: the host is asked to wait without limit, which the headless
    // host answers with a close request instead of spinning.
    WindowHandle w = makeWindow();
    uint64_t start = host.time();
    onMessage = [&](const Message& m) {
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return false;
    };
    runLoop();
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(host.time(), start);
    EXPECT_GE(host.framesShown(), 1) << "the screen is shown before the program waits";
}

TEST(Resources, StringsByIdAndResourcesByNameWithoutRegardToCase) {
    EXPECT_EQ(loadString(40022), "Pause");
    EXPECT_EQ(loadString(40023), "Unpause");
    EXPECT_EQ(loadString(99999), "");
    EXPECT_TRUE(findResource(99999, "GIF").empty());
    EXPECT_TRUE(findResource("noSuchSound", "WAVE").empty());
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        if (!e->name)
            continue;
        std::string lower(e->name);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(findResource(lower, e->type).data(), e->data);
        EXPECT_EQ(resourceNameOf(e->data), e->name);
    }
}

} // namespace
