/*
 * Tests the desktop host by pushing SDL events and looking at what comes of them: input events,
 * the pixels of the window, the preferences told to a listener, and the threads and processes that
 * are started. The translation of events is checked first, without a host, through a queue. The
 * fixture then opens a host on SDL's dummy drivers; pushed events take effect while waitEvent
 * runs, so a test pushes first and drains after. The last tests build hosts of their own under
 * changed environment variables.
 */
#include "platform/host/desktop/sdl_host.h"
#include "platform/host/desktop/sdl_keys.h"

#include "platform/base/messages.h"
#include "platform/base/resources.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/files.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <unistd.h>

namespace {

// Starts from a zeroed event, so that only the type, the key, the modifiers and the repeat flag
// differ from one test to the next.
SDL_Event keyEvent(uint32_t type, SDL_Keycode key, uint16_t mod = 0, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// One SDL event can give no input event, one, or several, as typed text does. A queue made anew
// for each call keeps the calls apart, and the order is kept.
std::vector<InputEvent> translated(const SDL_Event& event) {
    InputQueue queue;
    translateEvent(event, queue);
    std::vector<InputEvent> out;
    while (!queue.empty())
        out.push_back(queue.pop());
    return out;
}

TEST(DesktopKeys, EachDesktopKeyStandsForItsHandheldKey) {
    struct Case {
        SDL_Keycode desktop;
        uint32_t handheld;
    };
    // An expected 0 means that the key has no counterpart on the handheld. The function keys do
    // not run on evenly: F1 and F2 give 112 and 113, F3 gives 0, and F5 and F10 give 193 and 198.
    const Case cases[] = {
        {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},
        {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_SPACE, VK_TACTION}, {SDLK_F1, 112},
        {SDLK_F2, 113},           {SDLK_ESCAPE, 27},        {SDLK_BACKSPACE, 8},        {SDLK_0, 48},
        {SDLK_9, 57},             {SDLK_KP_0, 48},          {SDLK_KP_1, 49},            {SDLK_KP_9, 57},
        {SDLK_a, 65},             {SDLK_z, 90},             {SDLK_F5, 193},             {SDLK_F10, 198},
        {SDLK_F3, 0},             {SDLK_F11, 0},            {SDLK_TAB, 0},              {SDLK_LSHIFT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handheldKeyFor(c.desktop), c.handheld) << SDL_GetKeyName(c.desktop);
}

TEST(DesktopKeys, KeyEventsCarryRepeatAndDesktopCommandsStayOnTheDesktop) {
    auto down = translated(keyEvent(SDL_KEYDOWN, SDLK_LEFT, 0, true));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_TRUE(down[0].repeat);
    auto up = translated(keyEvent(SDL_KEYUP, SDLK_LEFT));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, InputEvent::Kind::KeyUp);

    // These four never reach the game. Ctrl+M is pressed with the left Ctrl here and with the
    // right one below, since either makes the command.
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_TAB)).empty());
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_F11)).empty());
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)).empty());
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL)).empty());
    EXPECT_EQ(desktopCommandFor(keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_RCTRL).key), DesktopCommand::ToggleMute);
    EXPECT_EQ(desktopCommandFor(keyEvent(SDL_KEYDOWN, SDLK_F11).key), DesktopCommand::ToggleFullScreen);
    EXPECT_EQ(translated(keyEvent(SDL_KEYDOWN, SDLK_m)).size(), 1u) << "a plain M is the player's";
}

TEST(DesktopKeys, TypedTextBecomesUtf16Characters) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Characters of one, two, three and four bytes. The first three fit one unit each. The last,
    // 0x1F600, needs two: less 0x10000 it is 0xF600, whose upper ten bits, 0x3D, give 0xD83D and
    // whose lower ten, 0x200, give 0xDE00. So four characters make five events.
    std::strcpy(event.text.text, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"); // a é € 😀
    std::vector<uint16_t> units;
    for (const InputEvent& e : translated(event))
        units.push_back(e.character);
    EXPECT_EQ(units, (std::vector<uint16_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
}

TEST(DesktopKeys, OnlyLeftClicksOnTheScreenAreTaps) {
    struct Case {
        int32_t x, y;
        uint8_t button;
        bool tap;
    };
    // Column 175 and row 239 are the last on the screen, 176 and 240 the first beyond it.
    // Positions count in screen pixels here; clicks in a scaled window are tested through the host
    // further down.
    const Case cases[] = {{10, 20, SDL_BUTTON_LEFT, true},   {0, 0, SDL_BUTTON_LEFT, true},
                          {175, 239, SDL_BUTTON_LEFT, true}, {-1, 20, SDL_BUTTON_LEFT, false},
                          {176, 20, SDL_BUTTON_LEFT, false}, {10, 240, SDL_BUTTON_LEFT, false},
                          {10, 20, SDL_BUTTON_RIGHT, false}};
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = c.button;
        event.button.x = c.x;
        event.button.y = c.y;
        auto out = translated(event);
        ASSERT_EQ(out.size(), c.tap ? 1u : 0u) << c.x << "," << c.y;
        if (c.tap) {
            EXPECT_EQ(out[0].position, (Point{c.x, c.y}));
        }
    }
}

// The desktop host on SDL's dummy video driver, which keeps the window's pixels in memory, with a
// folder of its own for input devices to come and go in.
class SdlHostTest : public ::testing::Test {
protected:
    // The members, the host among them, are built before this body runs. The drivers set here
    // therefore count only as long as the host starts SDL no earlier than in open().
    SdlHostTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~SdlHostTest() override { std::filesystem::remove_all(devices); }

    // SDL numbers windows from 1 each time its video part starts, so the host's first window is
    // found without the host handing it out. A false result lets the caller's ASSERT stop before a
    // null window is used.
    bool open(DesktopPreferences preferences = {}) {
        std::string error;
        bool opened = host.open(preferences, {}, error);
        EXPECT_TRUE(opened) << error;
        window = SDL_GetWindowFromID(1);
        return opened && window;
    }
    // A wait of 0 ends the loop without sleeping once nothing is left. Tests also call this only
    // to have the host take in what was pushed, even where no input event comes of it.
    std::vector<InputEvent> drain() {
        std::vector<InputEvent> out;
        InputEvent event;
        while (host.waitEvent(0, event))
            out.push_back(event);
        return out;
    }
    // The pitch counts bytes and a pixel has four, hence the division; the mask leaves out the top
    // byte, which holds no colour. The surface is asked for on each call because a resize makes
    // the old one invalid.
    uint32_t windowPixel(int32_t x, int32_t y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    }

    // Has to stand before the host, which is given its path: members are built in the order they
    // are declared.
    const std::filesystem::path devices = freshFolder("zandrop-devices");
    SdlHost host{devices.string()};
    SDL_Window* window = nullptr;
};

TEST_F(SdlHostTest, TheScreenIsShownInWholePixelsBlackAroundItAndFollowsTheWindowsSize) {
    // The preferences are muted, width, height and full screen, in that order. Twice the screen
    // fits this window and leaves 10 columns and 31 rows, so the picture starts at column 10 / 2 =
    // 5 and row 31 / 2 = 15.
    ASSERT_TRUE(open({false, screenWidth * 2 + 10, screenHeight * 2 + 31, false}));
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) << "no empty window before the first frame";
    std::vector<Pixel> frame(screenWidth * screenHeight);
    // The multiplication gives neighbouring pixels unrelated colours, so that a pixel taken from
    // the wrong place hardly goes unnoticed.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    host.showFramebuffer(frame, {0, 0, screenWidth, screenHeight});
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
    // Counts the wrong pixels at sixteen places along the edges and in the middle of the screen.
    // In each scaled block it follows the diagonal, so that both the block's first and its last
    // pixel are looked at.
    auto shows = [&](int32_t scale, int32_t left, int32_t top, const std::vector<Pixel>& expected) {
        int mismatches = 0;
        for (int32_t y : {0, 1, 119, 239})
            for (int32_t x : {0, 1, 87, 175})
                for (int32_t d = 0; d < scale; ++d)
                    mismatches += windowPixel(left + x * scale + d, top + y * scale + d) !=
                                  (expected[y * screenWidth + x] & 0xFFFFFF);
        return mismatches;
    };
    EXPECT_EQ(shows(2, 5, 15, frame), 0);
    EXPECT_EQ(windowPixel(4, 100), 0u);
    EXPECT_EQ(windowPixel(5 + 2 * screenWidth, 100), 0u);
    EXPECT_EQ(windowPixel(100, 14), 0u);

    // Only the changed part is copied: what the frame holds elsewhere is taken as already shown.
    std::vector<Pixel> next(frame.size(), rgb(200, 100, 50).toPixel());
    // Right and bottom lie outside the rectangle, so it holds the single pixel (87, 119). Its left
    // neighbour must keep the first frame's colour, though `next` has another there. 200, 100 and
    // 50 are C8, 64 and 32 in hexadecimal.
    host.showFramebuffer(next, {87, 119, 88, 120});
    EXPECT_EQ(windowPixel(5 + 87 * 2, 15 + 119 * 2), 0xC86432u);
    EXPECT_EQ(windowPixel(5 + 86 * 2, 15 + 119 * 2), frame[119 * screenWidth + 86] & 0xFFFFFF);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // Screen column 10 covers window columns 25 and 26, and the click takes the second, so the
    // division has to round down. SDL copies an event as it is pushed, so the same one can be
    // moved onto the border and pushed again.
    click.button.x = 5 + 10 * 2 + 1;
    click.button.y = 15 + 20 * 2;
    SDL_PushEvent(&click);
    click.button.x = 4;
    SDL_PushEvent(&click);
    auto taps = drain();
    ASSERT_EQ(taps.size(), 1u) << "a click on the black border is no tap";
    EXPECT_EQ(taps[0].position, (Point{10, 20}));

    // Three times the screen now fits exactly in width, and the 7 rows left over put 7 / 2 = 3
    // above the picture.
    SDL_SetWindowSize(window, screenWidth * 3, screenHeight * 3 + 7);
    drain();
    // The host was given only this one pixel of `next`, so the picture it shows again is the first
    // frame with that pixel replaced.
    frame[119 * screenWidth + 87] = next[119 * screenWidth + 87];
    EXPECT_EQ(shows(3, 0, 3, frame), 0) << "the whole screen is shown again at the new scale";
    EXPECT_EQ(windowPixel(0, 2), 0u);
    EXPECT_EQ(host.preferences().windowWidth, screenWidth * 3);
    EXPECT_EQ(host.preferences().windowHeight, screenHeight * 3 + 7);
}

TEST_F(SdlHostTest, CtrlMTogglesTheSoundInThePreferencesAndReachesNoWindow) {
    ASSERT_TRUE(open({true, 0, 0, false}));
    SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL);
    SDL_PushEvent(&press);
    EXPECT_TRUE(drain().empty()) << "Ctrl+M is the desktop's, not the game's";
    EXPECT_FALSE(host.preferences().muted) << "it started muted";
    // No release lies between the two presses. The event is not marked as a repeat, so it toggles
    // once more.
    SDL_PushEvent(&press);
    drain();
    EXPECT_TRUE(host.preferences().muted);
}

// Each change is told as it is made, so that it can be stored at once; a size only once it has
// stopped changing, however many a drag makes.
TEST_F(SdlHostTest, ChangedPreferencesAreToldAtOnceAndAResizingOnceItSettles) {
    std::vector<DesktopPreferences> told;
    host.setPreferencesListener([&](const DesktopPreferences& preferences) { told.push_back(preferences); });
    ASSERT_TRUE(open());
    SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL);
    SDL_PushEvent(&press);
    drain();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].muted);
    // Each step is drained by itself, so the host sees twenty different sizes and not just the
    // last.
    for (int32_t step = 1; step <= 20; ++step) {
        SDL_SetWindowSize(window, screenWidth * 2 + step, screenHeight * 2 + step);
        drain();
    }
    EXPECT_EQ(told.size(), 1u) << "not while the size keeps changing";
    InputEvent event;
    // No input comes, hence the false. The wait outlasts the settling time by 100 ms, so the host
    // has to tell the size within this one call, and it has to be the one from step 20.
    EXPECT_FALSE(host.waitEvent(static_cast<int32_t>(SdlHost::sizeSettlesMs) + 100, event));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].windowWidth, screenWidth * 2 + 20);
    EXPECT_EQ(told[1].windowHeight, screenHeight * 2 + 20);
}

// A stored size larger than the display (another monitor's, or nonsense) is held to it; the size
// held to is taken once the window shows, so a start that shows nothing changes nothing.
TEST_F(SdlHostTest, AStoredSizeIsHeldToTheDisplayAndTakenWhenTheWindowShows) {
    std::vector<DesktopPreferences> told;
    host.setPreferencesListener([&](const DesktopPreferences& preferences) { told.push_back(preferences); });
    ASSERT_TRUE(open({false, INT32_MAX, INT32_MAX, false}));
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, usable.w);
    EXPECT_EQ(height, usable.h);
    EXPECT_EQ(host.preferences().windowWidth, INT32_MAX) << "nothing shown yet";
    std::vector<Pixel> frame(screenWidth * screenHeight);
    host.showFramebuffer(frame, {0, 0, screenWidth, screenHeight});
    InputEvent event;
    // The size taken as the window showed is told in the same way as a resize: once, after it has
    // settled.
    host.waitEvent(static_cast<int32_t>(SdlHost::sizeSettlesMs) + 100, event);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].windowWidth, usable.w);
    EXPECT_EQ(told[0].windowHeight, usable.h);
}

TEST_F(SdlHostTest, ThePointerHidesWhileKeysAreUsedAndShowsWhenTheMouseMoves) {
    ASSERT_TRUE(open());
    SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_LEFT);
    SDL_PushEvent(&press);
    drain();
    // SDL_QUERY reads the pointer's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&motion);
    drain();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlHostTest, AStormOfFullScreenSwitchesSwitchesOnceAndIsRemembered) {
    ASSERT_TRUE(open());
    // 110 rounds of two commands make 220 switches. That number is even, so obeying each would end
    // in the window again; full screen at the end shows that the storm counted as one switch.
    for (int i = 0; i < 110; ++i) {
        SDL_Event f11 = keyEvent(SDL_KEYDOWN, SDLK_F11);
        SDL_Event altReturn = keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
        SDL_PushEvent(&f11);
        SDL_PushEvent(&altReturn);
    }
    EXPECT_TRUE(drain().empty());
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(host.preferences().fullScreen);
}

TEST_F(SdlHostTest, ARunStartsFullScreenWhenTheLastOneEndedSo) {
    ASSERT_TRUE(open({false, 0, 0, true}));
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(SdlHostTest, TheInputPathAllocatesNothing) {
    ASSERT_TRUE(open());
    // Takes out what opening the window left behind, which would otherwise be counted in the first
    // round.
    drain();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "z\xc3\xa9");
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    int64_t allocations = 0;
    size_t events = 0;
    for (int round = 0; round < 50; ++round) {
        for (SDL_Keycode key : {SDLK_LEFT, SDLK_SPACE, SDLK_F5, SDLK_a}) {
            // Every second round sends its presses as repeats, so that both kinds are measured.
            SDL_Event down = keyEvent(SDL_KEYDOWN, key, 0, round % 2 == 1);
            SDL_Event up = keyEvent(SDL_KEYUP, key);
            SDL_PushEvent(&down);
            SDL_PushEvent(&up);
        }
        SDL_PushEvent(&text);
        // The click stays at the window's corner, which is a tap only because the window opened by
        // default has no border there.
        SDL_PushEvent(&click);
        // Counting starts after the pushes, so that only what waitEvent does on the way from SDL's
        // queue to the caller is measured.
        startCountingAllocations();
        InputEvent event;
        while (host.waitEvent(0, event))
            ++events;
        allocations += stopCountingAllocations();
    }
    // Four keys pressed and released make 8 events, the text's two characters 2 and the click 1:
    // 11 a round.
    EXPECT_EQ(events, 50u * 11);
    EXPECT_EQ(allocations, 0);
}

TEST_F(SdlHostTest, GameControllersAreTheHandheldsKeysAndHeldDirectionsRepeat) {
    // SDL leaves controllers alone while no window of the program has the keyboard, as here.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_TRUE(open());
    const std::vector<Pixel> frame(screenWidth * screenHeight);
    host.showFramebuffer(frame, {0, 0, screenWidth, screenHeight}); // controllers are looked for from then on
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Nothing searches for controllers until something comes in the devices' folder.
    InputEvent none;
    // The pad is attached already, but the devices' folder is still empty, so the whole wait must
    // pass without an event.
    EXPECT_FALSE(host.waitEvent(1500, none));
    { std::ofstream plugged(devices / "event3"); }
    // The test's own handle on the pad, through which it sets buttons and axes as a player would.
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // Returns as soon as `count` events have come, so never more than that, or with fewer once the
    // time is up. The short waits of 20 ms let the limit be looked at again, and the unsigned
    // subtraction stays right when the tick counter wraps.
    auto waitFor = [&](size_t count, uint32_t withinMs) {
        std::vector<InputEvent> out;
        InputEvent event;
        uint32_t start = SDL_GetTicks();
        while (out.size() < count && SDL_GetTicks() - start < withinMs) {
            if (host.waitEvent(20, event))
                out.push_back(event);
        }
        return out;
    };
    struct Case {
        int button;
        uint32_t key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, VK_TACTION},          {SDL_CONTROLLER_BUTTON_B, VK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_X, VK_RETURN},           {SDL_CONTROLLER_BUTTON_START, VK_TSOFT2},
        {SDL_CONTROLLER_BUTTON_BACK, VK_TSOFT1},        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_APP1},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_APP1 + 1}, {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},     {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
    };
    for (const Case& c : cases) {
        // The press has to arrive before the button is let go: SDL reports changes between two
        // looks at the pad, and a press undone in between would leave no trace. Letting go at once
        // also keeps a held direction from repeating into `up`.
        SDL_JoystickSetVirtualButton(pad, c.button, SDL_PRESSED);
        auto down = waitFor(1, 2000);
        SDL_JoystickSetVirtualButton(pad, c.button, SDL_RELEASED);
        auto up = waitFor(1, 2000);
        ASSERT_EQ(down.size(), 1u) << "button " << c.button;
        ASSERT_EQ(up.size(), 1u) << "button " << c.button;
        EXPECT_EQ(down[0].kind, InputEvent::Kind::KeyDown);
        EXPECT_EQ(down[0].key, c.key) << "button " << c.button;
        EXPECT_FALSE(down[0].repeat);
        EXPECT_EQ(up[0].kind, InputEvent::Kind::KeyUp);
        EXPECT_EQ(up[0].key, c.key);
    }

    // An axis runs from -32768 to 32767, so this is nearly all the way to the left.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    // A stick held still sends nothing more, so after the first press the two repeats have to come
    // from the host itself.
    auto held = waitFor(3, 3000);
    ASSERT_EQ(held.size(), 3u);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].kind, InputEvent::Kind::KeyDown);
        EXPECT_EQ(held[i].key, VK_LEFT);
        EXPECT_EQ(held[i].repeat, i > 0) << "the stick held to the left repeats as a held key";
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    auto released = waitFor(1, 2000);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].kind, InputEvent::Kind::KeyUp);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    ASSERT_EQ(waitFor(1, 2000).size(), 1u);
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focusLost);
    // Takes up what the focus change brings, so that the check below sees only what the real
    // release adds.
    waitFor(1, 100);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    EXPECT_TRUE(waitFor(1, 300).empty()) << "a button held through a focus change was released already";
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
}

// SDL's audio threads, by the names it gives them.
int32_t soundThreads() {
    // Linux lists each thread of the process as a folder here, with the thread's name in `comm`. A
    // thread that ends during the walk leaves nothing to read and is not counted. Names are cut to
    // 15 characters, so only the beginning is compared.
    int32_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        count += std::getline(in, name) && name.starts_with("SDLAudio");
    }
    return count;
}

// An audio thread names itself only once it runs, which on a busy machine may be a while after the
// device opened: looked at again for up to two seconds.
int32_t soundThreadsOnceRunning() {
    for (int32_t i = 0; i < 200 && soundThreads() == 0; ++i)
        SDL_Delay(10);
    return soundThreads();
}

TEST_F(SdlHostTest, TheSoundDeviceRunsOnlyFromTheFirstSoundToAQuietWhileAfterTheLast) {
    ASSERT_TRUE(open());
    InputEvent event;
    host.waitEvent(0, event);
    EXPECT_EQ(soundThreads(), 0) << "no sound yet, no device";
    // The host counts its quiet from the sound, whenever SDL's audio thread gets going.
    const uint32_t start = SDL_GetTicks();
    host.playSound(findResource("sndPop", "WAVE"), "sndPop", false);
    ASSERT_EQ(soundThreadsOnceRunning(), 1);
    // A program that ticks keeps the device through a short quiet, then lets it go.
    bool keptThroughAShortQuiet = true;
    // Ends when the device's thread has gone, or after ten seconds if it never goes. The host is
    // called all the while, as a program that ticks about thirty times a second would do.
    while (soundThreads() > 0 && SDL_GetTicks() - start < 10000) {
        host.waitEvent(33, event);
        const uint32_t elapsed = SDL_GetTicks() - start;
        // Only the first half of the quiet time is held against the host. Between that and the
        // full time the thread may or may not be there, which leaves room for a slow machine.
        if (elapsed < SdlHost::quietBeforeClosingMs / 2)
            keptThroughAShortQuiet = keptThroughAShortQuiet && soundThreads() == 1;
    }
    EXPECT_TRUE(keptThroughAShortQuiet);
    EXPECT_EQ(soundThreads(), 0);
    // The waiting play returns when the sound has ended, but the quiet has only begun then, so the
    // thread can still be counted.
    host.playSound(findResource("sndPop", "WAVE"), "sndPop", true);
    EXPECT_EQ(soundThreadsOnceRunning(), 1) << "opened again for the next sound";
}

TEST(SdlHost, WithoutADisplayOpenFailsWithAReasonThatNamesIt) {
    const ScopedEnvironment environment{"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    struct Case {
        const char* driver; // null: unset
        const char* display;
        const char* said;
    };
    // In turn: the X11 driver asked for with no display, no variable set at all, and a display
    // named on which no server is expected to run.
    const Case cases[] = {
        {"x11", nullptr, "cannot open a display"},
        {nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {nullptr, ":97", "cannot open the display :97"},
    };
    for (const Case& c : cases) {
        c.driver ? setenv("SDL_VIDEODRIVER", c.driver, 1) : unsetenv("SDL_VIDEODRIVER");
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The display alone, as the program opens it before its window, or with the window at once.
        for (const bool displayFirst : {true, false}) {
            SdlHost host;
            std::string error;
            int threadsStarted = 0;
            // openDisplay calls what it is given once, even though the display then fails to open.
            // The other way takes no such function, so its count stays at 0.
            EXPECT_FALSE(displayFirst ? host.openDisplay(error, [&] { ++threadsStarted; }) : host.open({}, {}, error));
            EXPECT_EQ(threadsStarted, displayFirst ? 1 : 0);
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_EQ(error.find("SDL's"), std::string::npos) << error;
        }
    }
}

// A handler given to pthread_atfork takes no argument and cannot be removed again. The count is
// therefore global, and it goes on with the forks of later tests in the same process.
int forksMade = 0;

TEST(SdlHost, WithoutASessionBusItsStartForksNothing) {
    // libdbus would fork to start a bus for the display, while the program's other threads run.
    const ScopedEnvironment environment{"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY",
                                        "SDL_VIDEODRIVER", "XCOMPOSECACHE", "XDG_CACHE_HOME"};
    const std::filesystem::path folder = freshFolder("zandrop-no-bus");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The folder is empty, so no session bus can be found through a socket in it either.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    // The dummy driver needs no display. It is named so that libdbus would have one to start a bus
    // for; without it the test could pass for the wrong reason.
    setenv("DISPLAY", ":64", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    pthread_atfork([] { ++forksMade; }, nullptr, nullptr);
    // Has to come before the host opens. With no bus chosen it sets the bus address to
    // "disabled:", as the next test checks, which leaves libdbus nothing to start.
    SdlHost::prepareEnvironment();
    SdlHost host;
    std::string error;
    ASSERT_TRUE(host.open({}, {}, error)) << error;
    EXPECT_EQ(forksMade, 0);
    std::filesystem::remove_all(folder);
}

// And with the signals as any program starts with them, whatever this one set for itself.
TEST(SdlHost, ATargetGoesToXdgOpenAsOneArgumentWithoutTheSettingsTheHostMade) {
    const std::filesystem::path folder = freshFolder("zandrop-open");
    std::filesystem::create_directories(folder / "bin");
    const std::filesystem::path record = folder / "record";
    {
        // A stand-in that writes down how it was started, its signals before any shell could change them.
        std::ofstream script(folder / "bin" / "xdg-open");
        // The script writes seven lines: the number of arguments, the first of them, the working
        // folder, two variables, and the masks of blocked and ignored signals. It writes beside
        // itself and renames the file into place, so that a record, once it is there, is whole.
        script << "#!/usr/bin/env python3\nimport os, sys\n"
                  "signals = [l.split()[1] for l in open('/proc/self/status') if l.startswith(('SigBlk', 'SigIgn'))]\n"
                  "told = [str(len(sys.argv) - 1), sys.argv[1], os.getcwd(), os.environ.get('XCOMPOSECACHE', 'none'),\n"
                  "        os.environ.get('DBUS_SESSION_BUS_ADDRESS', 'none')] + signals\n"
                  "open(sys.argv[0] + '.part', 'w').write('\\n'.join(told) + '\\n')\n"
                  "os.rename(sys.argv[0] + '.part', '" << record.string() << "')\n";
    }
    // A file that is not executable would be passed over in the search through PATH.
    std::filesystem::permissions(folder / "bin" / "xdg-open", std::filesystem::perms::owner_all);
    const ScopedEnvironment environment{"PATH", "XDG_CACHE_HOME", "XCOMPOSECACHE", "XDG_RUNTIME_DIR",
                                        "DBUS_SESSION_BUS_ADDRESS"};
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", ((folder / "bin").string() + ":" + path).c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1); // no bus socket in it
    // If a shell read this, it would run the part in brackets and split the line at the semicolon.
    // The file x would then appear in the working folder, and the end of the test checks that it
    // did not.
    const std::string target = "mailto:a@example.org?subject=$(touch x); echo b";
    auto setOrUnset = [](const char* name, const char* value) {
        value ? setenv(name, value, 1) : unsetenv(name);
    };
    auto now = [](const char* name) { return std::string(std::getenv(name) ? std::getenv(name) : "none"); };
    // The compose cache and the session bus as the user left them; as the host's own process then
    // has them; as xdg-open is told.
    struct Case {
        const char* chosenCache;
        const char* chosenBus;
        std::string ourCache, ourBus;
        std::string toldCache, toldBus;
    };
    const std::string cache = (folder / "cache" / "zandrop" / "compose").string();
    // Where the user chose nothing, the host sets values for its own process, and xdg-open must
    // not see them. Where the user chose both, they stay as they are for the host and for
    // xdg-open.
    const Case cases[] = {
        {nullptr, nullptr, cache, "disabled:", "none", "none"},
        {"/the/users/own", "unix:path=/the/users/bus", "/the/users/own", "unix:path=/the/users/bus",
         "/the/users/own", "unix:path=/the/users/bus"},
    };
    // As the host has them: children reaped by the system, and a signal blocked in this thread.
    struct sigaction before {};
    // An ignored signal stays ignored and a blocked one stays blocked across exec, so xdg-open
    // would inherit both unless the host sets them back. The old action is kept to be restored at
    // the end.
    sigaction(SIGCHLD, nullptr, &before);
    signal(SIGCHLD, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    for (const Case& c : cases) {
        setOrUnset("XCOMPOSECACHE", c.chosenCache);
        setOrUnset("DBUS_SESSION_BUS_ADDRESS", c.chosenBus);
        SdlHost::prepareEnvironment();
        EXPECT_EQ(now("XCOMPOSECACHE"), c.ourCache);
        EXPECT_EQ(now("DBUS_SESSION_BUS_ADDRESS"), c.ourBus);
        // A record left by the case before would end the wait below at once and be read as this
        // one's.
        std::filesystem::remove(record);
        // The host is a temporary, gone by the end of this statement. The record is the only sign
        // the test has that xdg-open ran, and it is waited for up to about ten seconds.
        SdlHost().openTarget(target, folder.string());
        for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
            usleep(10000);
        std::ifstream in(record);
        std::string count, argument, workingFolder, toldCache, toldBus, blockedThere, ignored;
        std::getline(in, count);
        std::getline(in, argument);
        std::getline(in, workingFolder);
        std::getline(in, toldCache);
        std::getline(in, toldBus);
        std::getline(in, blockedThere);
        std::getline(in, ignored);
        EXPECT_EQ(count, "1");
        EXPECT_EQ(argument, target);
        EXPECT_EQ(workingFolder, folder.string());
        EXPECT_EQ(toldCache, c.toldCache);
        EXPECT_EQ(toldBus, c.toldBus);
        // The mask has one bit for each signal in sixteen hexadecimal digits, so all zeros also
        // means that SIGUSR1, blocked above, was not passed on.
        EXPECT_EQ(blockedThere, "0000000000000000");
        // Python ignores SIGPIPE and SIGXFSZ for itself as it starts.
        EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (SIGCHLD - 1)), 0u) << ignored;
    }
    // The mask and the action belong to the test program, so later tests would run with them if
    // they were not put back.
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    std::filesystem::remove_all(folder);
}

} // namespace
