/*
 * Runs the window layer against a scripted host with a virtual clock: a test makes windows, queues
 * keys, taps, timers or a close request, lets a loop run, then compares the messages logged, the
 * pixels on the screen or what the host was asked to do. Window messages pass through the
 * onMessage hook, which returns true to take a message over and false to leave it to the default
 * handling, and they collect in log, which many tests clear first to drop what creating windows
 * put there. Host events wait until a loop takes them, so they can be scripted before the hook is
 * set. A loop ends through postQuitMessage, mostly called from the hook, and runLoop returns the
 * value passed to it. The OverlapTest fixture adds windows that paint themselves in one colour, so
 * that a single pixel tells which window is on top.
 */
#include "tests/support/platform_fixture.h"

#include "platform/base/resources.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/phone/shell_open.h"
#include "platform/phone/soft_key_bar.h"
#include "tests/support/files.h"

#include <map>

namespace {

using WindowTest = PlatformTest;

// Numbers from WM_USER up are free for a program's own use, so these two cannot be mistaken for a
// system message when the log is filtered.
constexpr uint32_t MSG_A = WM_USER + 1;
constexpr uint32_t MSG_B = WM_USER + 2;

// Keeps the order and the repeats of the messages: a log of MSG_B, WM_PAINT, MSG_A filtered for
// {MSG_A, MSG_B} gives {MSG_B, MSG_A}. The order inside wanted does not matter, but a number
// listed there twice would be counted twice.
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
        // The quit is asked for while the MSG_B posted behind MSG_A is still queued; that MSG_B
        // must be handled before the loop returns 7.
        if (m.message == MSG_A)
            postQuitMessage(7);
        return false;
    };
    log.clear();
    postMessage(w, MSG_A, 0, 0);
    // Sent after MSG_A was posted, yet it is the only one in the log at this point, because no
    // loop has run to deliver the other.
    EXPECT_EQ(sendMessage(w, MSG_B, 0, 0), 0);
    EXPECT_EQ(numbers(log, {MSG_A, MSG_B}), (std::vector<uint32_t>{MSG_B}));
    postMessage(w, MSG_B, 0, 0);
    EXPECT_EQ(runLoop(), 7);
    EXPECT_EQ(numbers(log, {MSG_A, MSG_B}), (std::vector<uint32_t>{MSG_B, MSG_A, MSG_B}));
}

// A handle outlives its window here: posting to it reports failure, sending gives 0, and neither
// needs a loop to find out.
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
    // Posted after all three invalidations, yet expected before the paint: a paint waits until the
    // posted messages are done, and the three requests merge into one.
    postMessage(w, MSG_A, 0, 0);
    runLoop();
    EXPECT_EQ(numbers(log, {MSG_A, WM_PAINT}), (std::vector<uint32_t>{MSG_A, WM_PAINT}));
}

TEST_F(WindowTest, ErasingPaintFillsTheClientAreaWithTheClassBrush) {
    WindowHandle w = makeWindow();
    updateWindow(w);
    // Row 230 lies below the window, while the fill that follows reaches down to row 240. The
    // pixel is kept so that the end of the test can tell whether drawing was cut off at the
    // window's edge.
    Pixel strip = framebuffer().row(230)[10];
    DrawingContext* context = windowContext(w);
    context->fillRect({0, 0, 176, 240}, Brush{rgb(1, 2, 3)});
    releaseWindowContext(w, context);
    EXPECT_EQ(framebuffer().row(10)[10], rgb(1, 2, 3).toPixel());
    // True asks for the background to be erased as well; the class brush replaces the colour just
    // drawn, though the test paints nothing itself.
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
            // The timer is stopped from inside its own third tick, so a fourth at 132 must not
            // follow.
            if (times.size() == 3)
                killTimer(w, 247);
        }
        return false;
    };
    setTimer(w, 247, 33);
    // Leaves the loop running long after the third tick: 30 periods of 33 fit into 1000, so a
    // timer that was not stopped would add 27 more entries.
    host.requestClose(start + 1000);
    // The capture copies the earlier hook before the assignment replaces it. Held by reference,
    // inner would be the new hook and would call itself without end.
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return inner(m);
    };
    runLoop();
    EXPECT_EQ(times, (std::vector<uint64_t>{33, 66, 99}));
}

// Timer 1 is due first and goes away at 20, which must not hold up timer 2 with its ticks at 50
// and 100. Timer 3 is set at 100 with a period of 30, so it fires at 130.
TEST_F(WindowTest, TimersKeepFiringWhenOthersSetEarlierStop) {
    WindowHandle w = makeWindow();
    const uint64_t start = host.time();
    std::vector<std::pair<uint32_t, uint64_t>> fired;
    onMessage = [&](const Message& m) {
        if (m.message != WM_TIMER)
            return false;
        fired.emplace_back(m.wParam, host.time() - start);
        if (fired.size() == 1)
            killTimer(w, 1);
        // Stops one timer and starts another within a tick, so the set of timers changes while one
        // of them is being handled.
        if (m.wParam == 2 && host.time() - start == 100) {
            killTimer(w, 2);
            setTimer(w, 3, 30);
        }
        if (m.wParam == 3)
            postQuitMessage(0);
        return false;
    };
    setTimer(w, 1, 20);
    setTimer(w, 2, 50);
    runLoop();
    EXPECT_EQ(fired, (std::vector<std::pair<uint32_t, uint64_t>>{{1, 20}, {2, 50}, {2, 100}, {3, 130}}));
}

// The first tick at 33 moves the clock to 533, past the 15 ticks due from 66 to 528. One tick
// stands for all of them, and the next comes a full period after it, at 566, not at 561 where the
// original rhythm would have put it.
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
    // Starts 40 before the point where a 32-bit count returns to zero. The first tick, at 33,
    // falls before the wrap and the other two, at 66 and 99, after it.
    host.setTime((uint64_t{1} << 32) - 40);
    WindowHandle w = makeWindow();
    int ticks = 0;
    onMessage = [&](const Message& m) {
        // The type is tested first, so ticks goes up for timer messages alone.
        if (m.message == WM_TIMER && ++ticks == 3)
            postQuitMessage(0);
        return false;
    };
    setTimer(w, 1, 33);
    runLoop();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host.time(), (uint64_t{1} << 32) - 40 + 99);
    // The host's clock has 64 bits and runs on, while the tick count starts over: 99 past the
    // start is 59 past the wrap.
    EXPECT_EQ(tickCount(), 59u);
}

TEST_F(WindowTest, NestedLoopKeepsTheOuterWindowsTimerPaintAndPostedMessagesFlowing) {
    WindowHandle outer = makeWindow("outer");
    // Settles the paint owed since creation, so that the paints counted later come from the ticks
    // alone.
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
    // True means that the condition ended the loop; a quit would have given false.
    EXPECT_TRUE(runModalLoop([&] { return done; }));
    destroyWindow(dialog);

    // Messages of the dialog pass through the same log, so only those addressed to the outer
    // window are counted.
    auto outerMessages = [&](uint32_t n) {
        int count = 0;
        for (const Message& m : received(n))
            count += m.window == outer;
        return count;
    };
    EXPECT_EQ(outerMessages(WM_TIMER), 2);
    // Two ticks invalidate but one paint arrives: the second tick also posts MSG_A, which goes
    // ahead of the paint and sets done, and the loop ends with that paint still owed.
    EXPECT_EQ(outerMessages(WM_PAINT), 1);
    EXPECT_EQ(outerMessages(MSG_A), 1);
}

// done stays false, so only the quit can end the nested loop. That loop must pass the quit on
// instead of using it up, or the outer loop would have nothing to return 3 for.
TEST_F(WindowTest, QuitInsideANestedLoopEndsItAndTheOuterLoopToo) {
    makeWindow();
    bool done = false;
    postQuitMessage(3);
    EXPECT_FALSE(runModalLoop([&] { return done; }));
    EXPECT_EQ(runLoop(), 3);
}

TEST_F(WindowTest, ActivationAndFocusFollowWindowsAndTheDesktop) {
    WindowHandle main = makeWindow("main");
    EXPECT_EQ(activeWindow(), main);
    log.clear();
    WindowHandle second = makeWindow("second", main);
    EXPECT_EQ(activeWindow(), second);
    // Empties the log as it reads, so each call reports what happened since the one before. For
    // the focus messages wParam is replaced by 0, which leaves it out of the comparison.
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
    // The window that loses out hears of both losses before the new one hears of its gains, and on
    // each side activation comes before focus.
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
    // The first four entries answer the desktop's focus going and coming back. The last two come
    // from the close: the window is deactivated as it goes, and no other is left to take over.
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
    // The third argument marks a repeat of a key already down, which shows up below as a 1 in the
    // upper bits of lParam.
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
    // Set after the presses were scripted but before the loop takes them, so the button already
    // has its owner when its press is handled.
    associateAppButton(VK_APP1 + 2, main);
    EXPECT_EQ(appButtonOwner(VK_APP1 + 2), main);
    // The number just below the first application button is not one, so it can have no owner.
    EXPECT_FALSE(associateAppButton(VK_APP1 - 1, main));
    runLoop();

    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> keys;
    for (const Message& m : log) {
        // Bit 30 of lParam says that the key was down before, bit 31 that it is going up. Shifted
        // down by 30, a first press gives 0, a repeat 1 and a release 3.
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

TEST_F(WindowTest, HeldKeysFollowTheirEventsAndLosingTheDesktopsFocusReleasesThem) {
    WindowHandle main = makeWindow("main");
    uint64_t t = host.time();
    host.keyDown(t, VK_LEFT);
    host.keyDown(t, VK_TACTION);
    host.keyDown(t, VK_TACTION, true);
    host.keyUp(t + 10, VK_TACTION);
    host.schedule(t + 20, {InputEvent::Kind::FocusLost});
    host.requestClose(t + 30);
    std::vector<std::tuple<uint32_t, uint32_t, bool, bool>> seen; // message, key, left held, action held
    // Asks for the held keys while a message is being handled. Left and the action key go down at
    // the same time t, yet during Left's message the action key must still read as up, so the
    // state has to advance event by event.
    onMessage = [&](const Message& m) {
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || (m.message == WM_ACTIVATE && m.wParam == WA_INACTIVE))
            seen.emplace_back(m.message, m.message == WM_ACTIVATE ? 0 : m.wParam, isKeyHeld(VK_LEFT),
                              isKeyHeld(VK_TACTION));
        if (m.message == WM_DESTROY)
            postQuitMessage(0);
        return false;
    };
    runLoop();
    using Seen = std::vector<std::tuple<uint32_t, uint32_t, bool, bool>>;
    EXPECT_EQ(seen, (Seen{{WM_KEYDOWN, VK_LEFT, true, false},
                          {WM_KEYDOWN, VK_TACTION, true, true},
                          {WM_KEYDOWN, VK_TACTION, true, true},
                          {WM_KEYUP, VK_TACTION, true, false},
                          {WM_ACTIVATE, 0, false, false},
                          {WM_KEYUP, VK_LEFT, false, false},
                          {WM_ACTIVATE, 0, false, false}}))
        << "each key is held from its own event on; the window hears it is inactive, then the held Left comes "
           "up; the last is the close";
    EXPECT_FALSE(isWindow(main));
}

TEST_F(WindowTest, OnlyWhatChangedSinceTheLastFrameIsShown) {
    WindowHandle w = makeWindow();
    onMessage = [&](const Message& m) {
        if (m.message == WM_PAINT) {
            DrawingContext* dc = beginPaint(w);
            dc->fillRect({0, 0, screenWidth, mainScreenHeight}, lightGreyBrush);
            endPaint(w, dc);
            return true;
        }
        return false;
    };
    // Draws, then plays a sound to have the frame shown without running a loop. With an empty
    // rectangle nothing is drawn, so the call just shows what is already there.
    auto drawAndShow = [&](const Rect& rect, Colour colour) {
        DrawingContext* dc = windowContext(w);
        dc->fillRect(rect, {colour});
        releaseWindowContext(w, dc);
        playWave(findResource("sndPop", "WAVE"), true); // shows what is drawn before it holds the program
    };
    updateWindow(w);
    drawAndShow({0, 0, 0, 0}, {});
    EXPECT_EQ(host.lastChange(), (Rect{0, 0, screenWidth, screenHeight})) << "the first frame is whole";
    // Taken after the first, whole frame, so that only frames caused by the small drawings below
    // are counted.
    const int32_t frames = host.framesShown();
    drawAndShow({20, 30, 25, 33}, {1, 2, 3});
    EXPECT_EQ(host.lastChange(), (Rect{20, 30, 25, 33}));
    // Right and bottom are exclusive: column 24 is the last one inside a rectangle that ends at
    // 25.
    EXPECT_EQ(host.shownFrame()[31 * screenWidth + 24], rgb(1, 2, 3).toPixel());
    drawAndShow({20, 30, 25, 33}, {1, 2, 3});
    // Draws in the colour already painted there. Like the repeat above, it changes no pixel, so
    // neither call adds a frame.
    drawAndShow({60, 70, 61, 71}, lightGreyBrush.colour);
    EXPECT_EQ(host.framesShown(), frames + 1) << "drawing the same again shows nothing";
    // This context is drawn into after one frame was shown and is still out when the next is, so
    // changes must be found without waiting for a release.
    DrawingContext* kept = windowContext(w);
    drawAndShow({0, 0, 0, 0}, {});
    kept->fillRect({100, 5, 101, 6}, {{9, 9, 9}});
    drawAndShow({0, 0, 0, 0}, {});
    EXPECT_EQ(host.lastChange(), (Rect{100, 5, 101, 6})) << "a context kept out is still looked at";
    releaseWindowContext(w, kept);
}

TEST_F(WindowTest, TheSoftKeyBarTurnsSoftKeysIntoCommandsOfItsShownButtons) {
    WindowHandle plain = makeWindow("plain");
    WindowHandle main = makeWindow("main");
    // The second button starts hidden and is shown by the timer at 50, between the first press of
    // its key at 0 and the next at 100.
    const SoftKeyButton buttons[] = {{40047, "Game"}, {40006, "Pause", TBSTATE_HIDDEN}};
    WindowHandle bar = createSoftKeyBar(main, buttons);
    ASSERT_NE(bar, noWindow);
    EXPECT_EQ(findSoftKeyBar(main), bar);
    EXPECT_EQ(findSoftKeyBar(plain), noWindow);
    EXPECT_EQ(activeWindow(), main) << "the bar never takes the activation";

    uint64_t t = host.time();
    host.press(t, VK_TSOFT2, 10); // while hidden: nothing happens
    host.keyDown(t + 100, VK_TSOFT2);
    // A repeat while the key is down must not give a second command: the whole sequence from 100
    // to 120 counts as one 40006.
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
    // Soft keys turn into commands before any window sees them, so neither their key-down nor
    // their key-up may be in the log.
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
    // An ASSERT, as the next line reads element 0 and must not do so on an empty list.
    ASSERT_EQ(received(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(unpackPoint(received(WM_LBUTTONDOWN)[0].lParam), (Point{30, 40}));
    EXPECT_EQ(received(WM_LBUTTONUP).size(), 1u);
}

TEST_F(WindowTest, FindsTopLevelWindowsByClassAndTitle) {
    WindowHandle main = makeWindow("Zandrop");
    makeWindow("owned", main);
    EXPECT_EQ(findWindow("Recording", "Zandrop"), main);
    // Class and title both match here; the window is passed over because it has an owner.
    EXPECT_EQ(findWindow("Recording", "owned"), noWindow);
    EXPECT_EQ(findWindow("Other", "Zandrop"), noWindow);
    int raises = host.raiseCount();
    // The owned window was made last, so main has to win the activation back, and the host is
    // asked to raise the desktop window exactly once.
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
    // Waiting without limit must leave the virtual clock alone; the close request that answers it
    // arrives at the starting time.
    EXPECT_EQ(host.time(), start);
    EXPECT_GE(host.framesShown(), 1) << "the screen is shown before the program waits";
}

// Small windows until no more can be made.
std::vector<WindowHandle> fillWindowTable() {
    std::vector<WindowHandle> made;
    // The size test bounds the loop: if creation never failed, it would stop at windowCapacity + 1
    // entries, and a test comparing the count would fail instead of hanging. The caller has to
    // destroy the windows.
    for (WindowHandle w; made.size() <= windowCapacity &&
                         (w = createWindow(0, "Recording", "filler", WS_VISIBLE, 0, 0, 4, 4, noWindow)) != noWindow;)
        made.push_back(w);
    return made;
}

TEST_F(WindowTest, ATextTakenReadsTheSameWhileOtherWindowsComeAndGo) {
    WindowHandle below = makeWindow("below");
    // The two lengths cover both ways a string can keep its characters, inside the object or in
    // separate memory. Only the first kind would change address if a window's record moved.
    const std::string_view titles[] = {"short", "a title far too long to be kept inside the string itself"};
    std::vector<std::pair<std::string_view, std::string_view>> taken; // the title, the text taken
    for (std::string_view title : titles)
        taken.emplace_back(title, windowText(makeWindow(title)));
    // Frees a place made before the two titled windows, then fills the table and empties it again.
    // Records that shifted, or a table that grew, would leave the texts taken earlier pointing at
    // something else.
    destroyWindow(below);
    for (WindowHandle w : fillWindowTable())
        destroyWindow(w);
    // Raising a window changes the stacking order, which must not disturb the texts either.
    bringToFront(findWindow("Recording", "short"));
    for (const auto& [title, text] : taken)
        EXPECT_EQ(text, title);
}

// Gives a window values other than the defaults, fills the table around it and then destroys it.
// Its place is the only free one, so the next window has to take it and must show nothing of what
// was there.
TEST_F(WindowTest, AFullWindowTableRefusesAWindowAndOneMadeWhereAnotherWasStartsAfresh) {
    Font font;
    WindowHandle gone = makeWindow("gone");
    setWindowData(gone, 5);
    setWindowExtra(gone, 6);
    setWindowFont(gone, &font);
    enableWindow(gone, false);
    DrawingContext* context = windowContext(gone);
    context->fillRect({0, 0, 176, 220}, Brush{rgb(200, 0, 0)});
    releaseWindowContext(gone, context);
    const std::vector<WindowHandle> fillers = fillWindowTable();
    // One less than the capacity, because the window to be destroyed still holds a place.
    EXPECT_EQ(fillers.size(), windowCapacity - 1);
    EXPECT_EQ(createWindow(0, "Recording", "one more", 0, 0, 0, 4, 4, noWindow), noWindow);

    destroyWindow(gone);
    // Made without WS_VISIBLE, so it first appears through showWindow; red left over from the
    // earlier drawing would then be seen.
    WindowHandle fresh = createWindow(0, "Recording", "fresh", 0, 0, 0, 176, 220, noWindow);
    ASSERT_NE(fresh, noWindow);
    EXPECT_EQ(windowText(fresh), "fresh");
    EXPECT_EQ(windowData(fresh), 0);
    EXPECT_EQ(windowExtra(fresh), 0);
    EXPECT_EQ(windowFont(fresh), nullptr);
    EXPECT_TRUE(isWindowEnabled(fresh));
    showWindow(fresh, SW_SHOW);
    EXPECT_EQ(screenAt(100, 100), whiteBrush.colour) << "blank in its class brush until it paints";
}

TEST(Resources, StringsByIdAndResourcesByNameWithoutRegardToCase) {
    EXPECT_EQ(loadString(40022), "Pause");
    EXPECT_EQ(loadString(40023), "Unpause");
    EXPECT_EQ(loadString(99999), "");
    EXPECT_TRUE(findResource(99999, "GIF").empty());
    EXPECT_TRUE(findResource("noSuchSound", "WAVE").empty());
    // The table ends with an entry whose data is null. Entries without a name are skipped, as
    // there is nothing to look up by name.
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        if (!e->name)
            continue;
        std::string lower(e->name);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Compares addresses, not contents: the lower-case name must lead to the very same
        // embedded bytes, and from these the name comes back in its own spelling.
        EXPECT_EQ(findResource(lower, e->type).data(), e->data);
        EXPECT_EQ(resourceNameOf(e->data), e->name);
    }
}

} // namespace

namespace {

// Windows registered in colours answer WM_PAINT by filling themselves with their colour; others
// are left to the default handling. A test that needs a hook of its own wraps the one set here, or
// its windows would stop painting themselves.
class OverlapTest : public PlatformTest {
public:
    // A window that paints itself in one colour.
    WindowHandle paintedWindow(Rect rect, Colour colour, WindowHandle owner = noWindow, uint32_t style = 0,
                               int32_t id = 0) {
        WindowHandle w = createWindow(0, "Recording", "painted", WS_VISIBLE | style, rect.left, rect.top, rect.width(),
                                      rect.height(), owner, id);
        // Entered after createWindow returns, since the handle is the key. A paint handled during
        // creation would therefore not find the window and would get the default treatment.
        colours[w] = colour;
        return w;
    }
    // Paints every window that asks, as the loop would.
    void paintAll() {
        // Goes by handle, not by stacking order, so the picture must come out right whichever
        // window paints first.
        for (const auto& [window, colour] : colours)
            updateWindow(window);
    }

    OverlapTest() {
        onMessage = [this](const Message& m) {
            // The count test also keeps the lookup below from adding an entry for an unknown
            // window, which operator[] would do.
            if (m.message != WM_PAINT || !colours.count(m.window))
                return false;
            DrawingContext* context = beginPaint(m.window);
            context->fillRect(clientRect(m.window), Brush{colours[m.window]});
            endPaint(m.window, context);
            return true;
        };
    }
    std::map<WindowHandle, Colour> colours;
};

constexpr Colour red{200, 0, 0};
constexpr Colour green{0, 200, 0};
constexpr Colour blue{0, 0, 200};

TEST_F(OverlapTest, ALowerWindowNeverDrawsOverAHigherOneAndWhatAWindowCoveredComesBack) {
    WindowHandle lower = paintedWindow({0, 0, 176, 220}, red);
    WindowHandle upper = paintedWindow({40, 40, 100, 100}, green, lower);
    paintAll();
    EXPECT_EQ(screenAt(50, 50), green);
    EXPECT_EQ(screenAt(10, 10), red);

    // The lower window draws straight into its own surface, as a running game does.
    DrawingContext* context = windowContext(lower);
    // Fills the whole lower window, including the part under the upper one. Its colour in the map
    // stays red, so blue seen later comes from the kept surface and not from a repaint.
    context->fillRect({0, 0, 176, 220}, Brush{blue});
    releaseWindowContext(lower, context);
    EXPECT_EQ(screenAt(50, 50), green) << "covered by the window above";
    EXPECT_EQ(screenAt(10, 10), blue);

    showWindow(upper, SW_HIDE);
    // No paint runs between hiding and this check: the blue drawn while covered must already be
    // there.
    EXPECT_EQ(screenAt(50, 50), blue) << "hidden, it uncovers what it covered";
    showWindow(upper, SW_SHOW);
    paintAll();
    EXPECT_EQ(screenAt(50, 50), green);
    moveWindow(upper, {100, 100, 160, 160});
    paintAll();
    EXPECT_EQ(screenAt(50, 50), blue) << "moved away";
    EXPECT_EQ(screenAt(110, 110), green);
    destroyWindow(upper);
    EXPECT_EQ(screenAt(110, 110), blue) << "a destroyed window leaves nothing behind";
}

TEST_F(OverlapTest, WhereNoWindowLiesTheBareScreenShows) {
    WindowHandle only = paintedWindow({0, 0, 176, 220}, red);
    paintAll();
    const Colour strip = screenAt(10, 230);
    EXPECT_EQ(screenAt(150, 150), red);
    moveWindow(only, {0, 0, 100, 100});
    paintAll();
    EXPECT_EQ(screenAt(50, 50), red);
    // The move also shrinks the window to 100 by 100, so this point now has no window over it and
    // reads as the default colour.
    EXPECT_EQ(screenAt(150, 150), Colour{}) << "uncovered by the move";
    EXPECT_EQ(screenAt(10, 230), strip);
}

TEST_F(OverlapTest, ChildrenLieInTheirParentsCoordinatesClippedToItAndMoveWithIt) {
    WindowHandle main = paintedWindow({0, 0, 176, 220}, red);
    WindowHandle dialog = paintedWindow({20, 30, 120, 130}, green, main);
    WindowHandle child = paintedWindow({90, 10, 140, 20}, blue, dialog, WS_CHILD, 7);
    paintAll();
    // The child's place counts from the dialog's corner: 90 + 20 = 110 and 10 + 30 = 40. It
    // reaches to 160 but the dialog ends at 120, so at x = 125 the main window is seen.
    EXPECT_EQ(windowRect(child), (Rect{110, 40, 160, 50}));
    EXPECT_EQ(screenAt(115, 45), blue);
    EXPECT_EQ(screenAt(125, 45), red) << "cut to the parent";
    EXPECT_EQ(childById(dialog, 7), child);
    EXPECT_EQ(activeWindow(), dialog) << "a child is never activated";

    moveWindow(dialog, {0, 0, 100, 100});
    paintAll();
    EXPECT_EQ(windowRect(child), (Rect{90, 10, 140, 20}));
    EXPECT_EQ(screenAt(95, 15), blue);

    // The two taps come out as the same local point, since 95 - 90 = 5 and 15 - 10 = 5, so only
    // the window tells them apart.
    host.tap(host.time(), {95, 15});
    host.tap(host.time(), {5, 5});
    postMessage(main, WM_USER, 0, 0);
    onMessage = [this, inner = onMessage](const Message& m) {
        // The map is ordered by handle, so begin() is the window with the lowest one; a button-up
        // there does not end the loop.
        if (m.message == WM_LBUTTONUP && m.window != colours.begin()->first)
            postQuitMessage(0);
        return inner(m);
    };
    log.clear();
    runLoop();
    std::vector<std::pair<WindowHandle, Point>> taps;
    for (const Message& m : received(WM_LBUTTONDOWN))
        taps.emplace_back(m.window, unpackPoint(m.lParam));
    EXPECT_EQ(taps, (std::vector<std::pair<WindowHandle, Point>>{{child, {5, 5}}, {dialog, {5, 5}}}))
        << "a tap reaches the topmost child under it, in its own pixels";

    destroyWindow(dialog);
    EXPECT_FALSE(isWindow(child)) << "children go with their parent";
}

TEST_F(OverlapTest, ADisabledOwnerGetsNoTapsKeysOrActivationAndGetsThemBackWhenEnabled) {
    WindowHandle main = paintedWindow({0, 0, 176, 220}, red);
    WindowHandle edit = paintedWindow({10, 10, 60, 30}, green, main, WS_CHILD, 1);
    setFocus(edit);
    EXPECT_EQ(focusWindow(), edit);
    // Done before the modal window is made, as for a modal dialog: the owner is out of use while
    // the other window is up.
    enableWindow(main, false);
    WindowHandle modal = paintedWindow({20, 100, 150, 200}, blue, main);
    EXPECT_EQ(activeWindow(), modal);
    // The button belongs to the disabled window, so its press shows whether being disabled
    // outweighs owning the button.
    associateAppButton(VK_APP1, main);
    host.tap(host.time(), {15, 15}); // on the disabled main window: lost
    host.press(host.time(), VK_APP1); // goes to the modal window
    host.press(host.time(), VK_DOWN);
    postMessage(modal, WM_USER, 0, 0);
    log.clear();
    host.schedule(host.time() + 100, {InputEvent::Kind::Close});
    onMessage = [inner = onMessage](const Message& m) {
        if (m.message == WM_CLOSE) {
            postQuitMessage(0);
            // Taking WM_CLOSE over keeps the default handling from destroying the main window,
            // which the checks after the loop still need.
            return true;
        }
        return inner(m);
    };
    runLoop();
    EXPECT_TRUE(received(WM_LBUTTONDOWN).empty());
    std::vector<std::pair<WindowHandle, uint32_t>> keys;
    for (const Message& m : received(WM_KEYDOWN))
        keys.emplace_back(m.window, m.wParam);
    EXPECT_EQ(keys, (std::vector<std::pair<WindowHandle, uint32_t>>{{modal, VK_APP1}, {modal, VK_DOWN}}));
    ASSERT_EQ(received(WM_CLOSE).size(), 1u);
    EXPECT_EQ(received(WM_CLOSE)[0].window, main) << "a close request still reaches the main window";

    // The owner is enabled before the modal window goes, because a disabled window could not take
    // the activation that becomes free.
    enableWindow(main, true);
    destroyWindow(modal);
    EXPECT_EQ(activeWindow(), main);
    EXPECT_EQ(focusWindow(), edit) << "activation gives the remembered focus back";
}

TEST_F(WindowTest, ASecondStartFindsTheRunningProgramThroughTheHostAndRaisesIt) {
    // The name is the class and the title joined by a dot, which is how findWindow's two arguments
    // can be matched to another program.
    host.simulatePeer("Zandrop.Zandrop");
    WindowHandle peer = findWindow("Zandrop", "Zandrop");
    EXPECT_NE(peer, noWindow);
    EXPECT_FALSE(isWindow(peer)) << "the other program's window is not one of ours";
    // For a handle of another program, coming to the front means passing a request to that
    // program; the host counts it.
    EXPECT_TRUE(bringToFront(peer));
    EXPECT_EQ(host.peerRaiseRequests(), 1);
    EXPECT_EQ(findWindow("Zandrop", "Other"), noWindow);
}

TEST_F(WindowTest, TheFirstWindowAnswersLaterStartsAndComesToTheFront) {
    WindowHandle main = makeWindow("Zandrop");
    makeWindow("second");
    // The second window is top-level too, but only the first gives the name under which later
    // starts find this program.
    EXPECT_EQ(host.listenedNames(), (std::vector<std::string>{"Recording.Zandrop"}));
    WindowHandle other = makeWindow("other", main);
    EXPECT_EQ(activeWindow(), other);
    int raises = host.raiseCount();
    host.peerAsksRaise(host.time());
    host.requestClose(host.time() + 10);
    // Shows that the hook's check was reached at all; without it the test could pass with the main
    // window never activated.
    bool mainActivated = false;
    onMessage = [&](const Message& m) {
        if (m.message == WM_DESTROY && m.window == main)
            postQuitMessage(0);
        if (m.message == WM_ACTIVATE && m.window == main && m.wParam == WA_ACTIVE) {
            mainActivated = true;
            // The count is read in the middle of the activation, which fixes the order: first the
            // window is activated, then the desktop window is raised, once.
            EXPECT_EQ(host.raiseCount(), raises) << "activated before the desktop window is raised";
        }
        return false;
    };
    runLoop();
    EXPECT_TRUE(mainActivated);
    EXPECT_EQ(host.raiseCount(), raises + 1);
}

TEST(ShellOpen, MailAndWebAddressesGoToTheHostAndAnythingElseIsRefused) {
    // Declared before the System that refers to it, so it is destroyed after it. shellOpen takes
    // no host argument, so it is the live System that leads it to this one.
    HeadlessHost host;
    const std::filesystem::path folder = freshFolder("zandrop-shell-open");
    System system(host, folder / "registry.reg");
    struct Case {
        const char* target;
        bool opened;
    };
    // Accepted are mailto, http and https, with the scheme in either case. Paths, options, other
    // schemes, an address with a space, a mailto with nothing after it and an empty text are
    // refused.
    const Case cases[] = {
        {"mailto:someone@example.org", true},   {"https://example.org/zandrop", true},
        {"HTTP://example.org", true},           {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},              {"--help", false},
        {"https://example.org/a b", false},     {"javascript:alert(1)", false},
        {"mailto:", false},                     {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shellOpen(c.target), c.opened) << c.target;
    // Refused targets must not get as far as the host, and accepted ones arrive in order and
    // unchanged, with the capitals of HTTP kept.
    EXPECT_EQ(host.openedTargets(),
              (std::vector<std::string>{"mailto:someone@example.org", "https://example.org/zandrop", "HTTP://example.org"}));
}

} // namespace
