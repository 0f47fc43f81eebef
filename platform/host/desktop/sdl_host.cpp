#include "platform/host/desktop/sdl_host.h"

#include "platform/host/desktop/changed_bands.h"
#include "platform/host/desktop/display_connection.h"
#include "platform/host/desktop/sdl_keys.h"
#include "platform/host/desktop/sdl_user_event.h"
#include "platform/host/desktop/whole_scaler.h"

#include <poll.h>
#include <spawn.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t defaultScale = 3;
constexpr int32_t largestWindowSide = 16384;

int32_t floorDivide(int32_t value, int32_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The shorter of two waits, -1 standing for none.
int32_t shorterWait(int32_t a, int32_t b) {
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

// Where libX11 may keep the locale's compose table compiled, so that X's input method need not read
// the whole text of it (some 10 ms) at every start; empty where the user chose a place or there is
// none. (libX11 keeps none for root, whatever it is told.)
std::string composeCacheFolder() {
    if (SDL_getenv("XCOMPOSECACHE"))
        return {};
    std::filesystem::path base;
    const char* cacheHome = SDL_getenv("XDG_CACHE_HOME");
    const char* home = SDL_getenv("HOME");
    if (cacheHome && std::filesystem::path(cacheHome).is_absolute())
        base = cacheHome;
    else if (home && *home)
        base = std::filesystem::path(home) / ".cache";
    else
        return {};
    const std::filesystem::path folder = base / "zandrop" / "compose";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? std::string() : folder.string();
}

// Whether a session bus is announced, in the environment or as the user's bus socket.
bool sessionBusAnnounced() {
    if (SDL_getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
}

// SDL makes SIGINT and SIGTERM end the run as closing the window does; a hang-up (the terminal or the
// session going away) is made to do the same. A signal ignored by whoever started the program
// stays ignored.
void endRunOnHangUp() {
    struct sigaction hangUp {};
    struct sigaction terminate {};
    if (sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_DFL ||
        sigaction(SIGTERM, nullptr, &terminate) != 0 || terminate.sa_handler == SIG_DFL ||
        terminate.sa_handler == SIG_IGN)
        return;
    hangUp.sa_handler = [](int) { kill(getpid(), SIGTERM); };
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = 0;
    sigaction(SIGHUP, &hangUp, nullptr);
}

// The display SDL was asked for, as the environment names it.
std::string displayName() {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return x && *x ? x : wayland ? wayland : "";
}

// The settings prepareEnvironment made ("NAME="), kept from the programs the host starts.
std::vector<std::string> settingsMade;

void makeSetting(const char* name, const std::string& value) {
    if (setenv(name, value.c_str(), 1) == 0)
        settingsMade.push_back(std::string(name) + "=");
}

} // namespace

void SdlHost::prepareEnvironment() {
    settingsMade.clear();
    const std::string composeCache = composeCacheFolder();
    if (!composeCache.empty())
        makeSetting("XCOMPOSECACHE", composeCache);
    // SDL asks for the session bus at its start, and without one announced libdbus would start one
    // for the display: it forks the program, while other threads of it may hold locks the child then
    // waits on for ever, and leaves a daemon behind. An address of no known kind connects to nothing.
    if (!sessionBusAnnounced())
        makeSetting("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

SdlHost::~SdlHost() {
    if (m_frameSurface)
        SDL_FreeSurface(m_frameSurface);
    if (m_window && !displayConnectionLost())
        SDL_DestroyWindow(m_window);
}

SdlHost::SdlSession::~SdlSession() {
    if (!displayConnectionLost())
        SDL_Quit();
}

bool SdlHost::displayLost() const { return displayConnectionLost(); }

bool SdlHost::openDisplay(std::string& error, const std::function<void()>& startThreads) {
    startThreads();
    if (EarlyWindow::wanted())
        return m_early.open(error);
    return startSdl(error);
}

bool SdlHost::startSdl(std::string& error) {
    if (m_displayOpen)
        return true;
    // Left to itself SDL falls back to an invisible off-screen driver: a window nobody can see is
    // no window. A driver asked for by name (the tests' dummy one) is taken as asked.
    bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") && *SDL_getenv("SDL_VIDEODRIVER");
    if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    // A small picture blown up in whole pixels needs no GPU; SDL would otherwise try OpenGL first,
    // which without one is a CPU rasterizer with dozens of threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a display (") + SDL_GetError() + ")";
        return false;
    }
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        // SDL fell back to a driver without a screen: the display asked for is not there.
        error = "cannot open the display " + displayName();
        return false;
    }
    m_displayOpen = true;
    return true;
}

bool SdlHost::open(const DesktopPreferences& preferences, const WindowIcon& icon, std::string& error) {
    // A start in full screen is left to SDL from the beginning.
    if (m_early.isOpen() && preferences.fullScreen)
        m_early.handOver();
    if (!m_early.isOpen() && !startSdl(error))
        return false;
    m_preferences = preferences;
    int32_t width = preferences.windowWidth;
    int32_t height = preferences.windowHeight;
    const bool stored = width > 0 && height > 0;
    if (!stored) {
        width = screenWidth * defaultScale;
        height = screenHeight * defaultScale;
    }
    // A size stored on a larger screen, or one nobody could use, is held to what this one can show.
    SDL_Rect usable{};
    EarlyWindow::Area area;
    if (m_early.isOpen()) {
        area = m_early.usableArea();
        usable = {area.x, area.y, area.width, area.height};
    }
    const bool bounded =
        (m_early.isOpen() || SDL_GetDisplayUsableBounds(0, &usable) == 0) && usable.w > 0 && usable.h > 0;
    const int32_t widest = bounded ? std::max(usable.w, screenWidth) : largestWindowSide;
    const int32_t tallest = bounded ? std::max(usable.h, screenHeight) : largestWindowSide;
    m_sizeHeld = stored && (width > widest || height > tallest || width < screenWidth || height < screenHeight);
    width = std::clamp(width, screenWidth, widest);
    height = std::clamp(height, screenHeight, tallest);
    m_frame.assign(static_cast<size_t>(screenWidth * screenHeight), Colour{}.toPixel());
    // Opened pages and mail programs are reaped by the system, not left behind as zombies.
    signal(SIGCHLD, SIG_IGN);
    if (m_displayLostEvent == static_cast<uint32_t>(-1))
        m_displayLostEvent = SDL_RegisterEvents(1);
    if (icon.pixels.size() == static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
        m_icon.assign(icon.pixels.begin(), icon.pixels.end());
    m_iconWidth = icon.width;
    m_iconHeight = icon.height;
    if (m_early.isOpen()) {
        if (m_early.create("Zandrop", area, width, height, screenWidth, screenHeight))
            return true;
        error = "cannot open a window on the display " + displayName();
        return false;
    }
    m_window = SDL_CreateWindow("Zandrop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, screenWidth, screenHeight);
    // Taken on at the first showing, as the window is still hidden.
    if (preferences.fullScreen)
        setFullScreen(true);
    finishOpening();
    return true;
}

void SdlHost::finishOpening() {
    endRunOnHangUp();
    if (!m_icon.empty()) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(m_icon.data(), m_iconWidth, m_iconHeight, 32,
                                                                  m_iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        if (picture) {
            SDL_SetWindowIcon(m_window, picture);
            SDL_FreeSurface(picture);
        }
    }
    if (wakeUpFile() >= 0)
        m_connection = displayConnectionFile(m_window);
    wakeOnDisplayConnectionLoss(m_displayLostEvent);
}

bool SdlHost::startSdlOnEarlyWindow() {
    if (!m_early.isOpen())
        return !m_startFailed;
    const unsigned long window = m_early.handOver();
    std::string error;
    if (startSdl(error)) {
        m_window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
        if (!m_window)
            error = std::string("cannot take the window over (") + SDL_GetError() + ")";
    }
    if (!m_window) {
        std::fprintf(stderr, "zandrop: %s\n", error.c_str());
        m_startFailed = true;
        return false;
    }
    finishOpening();
    return true;
}

void SdlHost::showOnEarlyWindow() {
    const int32_t width = m_early.width();
    const int32_t height = m_early.height();
    const Layout l = layoutFor(width, height);
    std::vector<uint32_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (l.left >= 0 && l.top >= 0)
        scaleUp(m_frame.data(), screenWidth, screenWidth, screenHeight, l.scale,
                picture.data() + static_cast<ptrdiff_t>(l.top) * width + l.left, width);
    m_early.show(picture, earlyShowingMs);
}

bool SdlHost::waitEvent(int32_t timeoutMs, InputEvent& event) {
    const uint32_t start = SDL_GetTicks();
    // Before the first frame the program only looks, and what the desktop sends waits for SDL on the
    // connection; a wait that would sleep starts SDL first.
    if (m_early.isOpen() && timeoutMs == 0)
        return false;
    startSdlOnEarlyWindow();
    for (;;) {
        if (displayConnectionLost() || m_startFailed)
            return waitWithoutDisplay(timeoutMs, event);
        if (!m_pending.empty()) {
            event = m_pending.pop();
            return true;
        }
        uint32_t now = SDL_GetTicks();
        if (m_sizeSettling && static_cast<int32_t>(now - m_sizeSettlesAt) >= 0) {
            m_sizeSettling = false;
            tellPreferences();
        }
        int32_t left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - static_cast<int32_t>(now - start));
        // Finding the controllers takes a while: not before the first frame is out.
        if (m_windowShown && !m_gamepadsTried) {
            m_gamepadsTried = true;
            m_gamepads.open();
        }
        if (m_gamepads.worthALook(now)) {
            m_gamepads.look(now, m_pending);
            if (!m_pending.empty()) {
                showPointer(false);
                continue;
            }
        }
        int32_t wait = shorterWait(left, m_gamepads.nextLookIn(now));
        if (m_sizeSettling)
            wait = shorterWait(wait, std::max(0, static_cast<int32_t>(m_sizeSettlesAt - now)));
        // No sound device runs once the last sound is out: at once in a program with nothing to do,
        // after a short quiet in one that ticks (SDL's paused device goes on waking once a buffer).
        if (m_audio.isOpen()) {
            const int32_t sounding = m_audio.soundingFor();
            if (sounding > 0)
                m_quietFrom = now + static_cast<uint32_t>(sounding);
            const int32_t quietFor = sounding > 0 ? 0 : static_cast<int32_t>(now - m_quietFrom);
            const int32_t keepFor = timeoutMs < 0 ? 0 : quietBeforeClosingMs;
            if (sounding == 0 && quietFor >= keepFor)
                m_audio.close();
            else
                wait = shorterWait(wait, sounding > 0 ? sounding : keepFor - quietFor);
        }
        SDL_Event sdlEvent;
        int got = 0;
        if (m_connection >= 0) {
            // SDL reads what the connection holds once, into its queue; beyond that the loop sleeps on
            // the connection itself, so that a wake with nothing to read (a timer's) costs one system
            // call instead of SDL's round of reads.
            if (m_connectionMayHoldEvents && (wait != 0 || !pumpedJustNow())) {
                SDL_PumpEvents();
                m_lastPump = SDL_GetPerformanceCounter();
                m_connectionMayHoldEvents = false;
            }
            got = SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (!got && !m_connectionMayHoldEvents && (wait != 0 || !pumpedJustNow())) {
                if (sleepOnConnection(wait)) {
                    m_connectionMayHoldEvents = true;
                    continue;
                }
                m_lastPump = SDL_GetPerformanceCounter();
            }
        } else if (wait == 0 && pumpedJustNow()) {
            // The program asks several times in one turn of its loop; what the desktop sent since the
            // last look comes with the next wait, which looks at once.
            got = SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        } else {
            if (wait < 0)
                got = SDL_WaitEvent(&sdlEvent);
            else if (wait == 0)
                got = SDL_PollEvent(&sdlEvent);
            else
                got = SDL_WaitEventTimeout(&sdlEvent, wait);
            m_lastPump = SDL_GetPerformanceCounter();
        }
        if (got > 0) {
            handleDesktopEvent(sdlEvent);
            if (sdlEvent.type == m_raiseEvent)
                m_pending.push({InputEvent::Kind::PeerRaise});
            translateEvent(sdlEvent, m_pending);
        } else if (left == 0) {
            return false;
        }
    }
}

bool SdlHost::waitWithoutDisplay(int32_t timeoutMs, InputEvent& event) {
    if (!m_pending.empty()) {
        event = m_pending.pop();
        return true;
    }
    // Asked once, and again whenever the program would otherwise wait for ever.
    if (!m_closeAskedWithoutDisplay || timeoutMs < 0) {
        m_closeAskedWithoutDisplay = true;
        event = {InputEvent::Kind::Close};
        return true;
    }
    SDL_Delay(static_cast<uint32_t>(timeoutMs));
    return false;
}

bool SdlHost::sleepOnConnection(int32_t timeoutMs) {
    pollfd files[] = {{m_connection, POLLIN, 0}, {wakeUpFile(), POLLIN, 0}};
    const int ready = poll(files, 2, timeoutMs);
    if (ready > 0 && files[1].revents)
        clearWakeUp();
    // A signal ends the sleep too: SDL turns it into an event at its next look.
    return ready != 0;
}

bool SdlHost::pumpedJustNow() const {
    return SDL_GetPerformanceCounter() - m_lastPump < SDL_GetPerformanceFrequency() / 1000;
}

void SdlHost::handleDesktopEvent(SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        showPointer(false);
        if (event.key.repeat)
            break;
        switch (desktopCommandFor(event.key)) {
        case DesktopCommand::ToggleFullScreen:
            toggleFullScreen();
            break;
        case DesktopCommand::ToggleMute:
            m_preferences.muted = !m_preferences.muted;
            m_audio.setMuted(m_preferences.muted);
            tellPreferences();
            break;
        case DesktopCommand::None:
            break;
        }
        break;
    case SDL_MOUSEMOTION:
        showPointer(true);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // From desktop pixels to the screen's.
        Layout l = layout();
        event.button.x = floorDivide(event.button.x - l.left, l.scale);
        event.button.y = floorDivide(event.button.y - l.top, l.scale);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberWindowSize();
            m_clearBorders = true;
            present({});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (m_windowShown)
                SDL_UpdateWindowSurface(m_window);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_gamepads.forgetHeld();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void SdlHost::toggleFullScreen() {
    if (m_switchedFullScreen && SDL_GetTicks() - m_lastFullScreenSwitch < fullScreenSwitchMs)
        return;
    const bool full = !(m_coveringScreen || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
    m_connectionMayHoldEvents = true;
    setFullScreen(full);
    m_preferences.fullScreen = full;
    tellPreferences();
    // Counted from when the switch is done: it may itself take a while.
    m_switchedFullScreen = true;
    m_lastFullScreenSwitch = SDL_GetTicks();
    m_clearBorders = true;
    present({});
}

void SdlHost::setFullScreen(bool full) {
    // Where no window manager runs, nobody carries out SDL's request, while SDL takes it as done and
    // lays the window out for the whole screen: the window is moved over the screen instead.
    if (full && !m_coveringScreen && !windowManagerRuns(m_window)) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &bounds) != 0)
            return;
        SDL_GetWindowPosition(m_window, &m_windowedArea.x, &m_windowedArea.y);
        SDL_GetWindowSize(m_window, &m_windowedArea.w, &m_windowedArea.h);
        m_coveringScreen = true;
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
    } else if (!full && m_coveringScreen) {
        m_coveringScreen = false;
        SDL_SetWindowSize(m_window, m_windowedArea.w, m_windowedArea.h);
        SDL_SetWindowPosition(m_window, m_windowedArea.x, m_windowedArea.y);
    } else if (!m_coveringScreen) {
        SDL_SetWindowFullscreen(m_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    // SDL thinks a window it did not make cannot be resized, and pins it to its size at each of these.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FOREIGN)
        letWindowBeResized(m_window, screenWidth, screenHeight);
}

void SdlHost::rememberWindowSize() {
    // Sizes that come in while a full-screen switch settles are the switch's, not the player's.
    constexpr uint32_t switchSettlesMs = 1000;
    if (m_coveringScreen ||
        SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED) ||
        (m_switchedFullScreen && SDL_GetTicks() - m_lastFullScreenSwitch < switchSettlesMs))
        return;
    int32_t width = 0;
    int32_t height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    if (width == m_preferences.windowWidth && height == m_preferences.windowHeight)
        return;
    m_preferences.windowWidth = width;
    m_preferences.windowHeight = height;
    // A drag makes a storm of sizes: told once it is over.
    m_sizeSettling = true;
    m_sizeSettlesAt = SDL_GetTicks() + sizeSettlesMs;
}

void SdlHost::tellPreferences() {
    if (m_preferencesListener)
        m_preferencesListener(m_preferences);
}

void SdlHost::showPointer(bool shown) {
    if (shown == m_pointerShown)
        return;
    m_pointerShown = shown;
    m_connectionMayHoldEvents = true;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

SdlHost::Layout SdlHost::layout() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return layoutFor(width, height);
}

SdlHost::Layout SdlHost::layoutFor(int32_t width, int32_t height) {
    Layout l;
    l.scale = std::max(1, std::min(width / screenWidth, height / screenHeight));
    l.left = (width - screenWidth * l.scale) / 2;
    l.top = (height - screenHeight * l.scale) / 2;
    return l;
}

void SdlHost::showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) {
    if (pixels.size() != m_frame.size() || displayConnectionLost())
        return;
    const ChangedBands bands =
        copyChangedBands(pixels, m_frame, screenWidth, changed.intersected({0, 0, screenWidth, screenHeight}));
    if (!m_windowShown && m_early.isOpen()) {
        showOnEarlyWindow();
        m_windowShown = true;
        if (!startSdlOnEarlyWindow())
            return;
        // The window shows the frame already; SDL's picture of it is made whole without sending it.
        m_clearBorders = true;
        present({}, notSent);
        if (m_sizeHeld)
            rememberWindowSize();
        return;
    }
    if (!m_windowShown) {
        m_connectionMayHoldEvents = true;
        SDL_ShowWindow(m_window);
        m_windowShown = true;
        m_clearBorders = true;
        // Not before: a later start that only raises the running program shows nothing and keeps
        // the stored size as it was.
        if (m_sizeHeld)
            rememberWindowSize();
    }
    present(bands.view());
}

void SdlHost::present(std::span<const Rect> areas, bool sent) {
    if (!m_windowShown)
        return;
    const bool mayHoldEvents = m_connectionMayHoldEvents;
    // Sending the frame may read what the server sent meanwhile.
    m_connectionMayHoldEvents = true;
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    const Rect whole{0, 0, screenWidth, screenHeight};
    if (m_clearBorders) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        areas = {&whole, 1};
    }
    if (areas.empty())
        return;
    const Layout l = layout();
    // In the window's own layout (0xXXRRGGBB) and inside it, the frame's pixels are its pixels.
    const bool plain = (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                        surface->format->format == SDL_PIXELFORMAT_ARGB8888) &&
                       !SDL_MUSTLOCK(surface) && l.left >= 0 && l.top >= 0 &&
                       l.left + screenWidth * l.scale <= surface->w && l.top + screenHeight * l.scale <= surface->h;
    if (!plain && !m_frameSurface) {
        m_frameSurface = SDL_CreateRGBSurfaceWithFormatFrom(m_frame.data(), screenWidth, screenHeight, 32,
                                                            screenWidth * static_cast<int>(sizeof(Pixel)),
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!m_frameSurface)
            return;
        SDL_SetSurfaceBlendMode(m_frameSurface, SDL_BLENDMODE_NONE);
    }
    const int32_t pitch = surface->pitch / static_cast<int32_t>(sizeof(uint32_t));
    std::array<SDL_Rect, ChangedBands::capacity> rects{};
    const size_t count = std::min(areas.size(), rects.size());
    for (size_t i = 0; i < count; ++i) {
        const Rect& area = areas[i];
        SDL_Rect& to = rects[i];
        to = {l.left + area.left * l.scale, l.top + area.top * l.scale, area.width() * l.scale,
              area.height() * l.scale};
        if (plain) {
            scaleUp(&m_frame[static_cast<size_t>(area.top) * screenWidth + static_cast<size_t>(area.left)],
                    screenWidth, area.width(), area.height(), l.scale,
                    static_cast<uint32_t*>(surface->pixels) + static_cast<ptrdiff_t>(to.y) * pitch + to.x, pitch);
        } else {
            SDL_Rect from{area.left, area.top, area.width(), area.height()};
            SDL_BlitScaled(m_frameSurface, &from, surface, &to);
        }
    }
    if (sent) {
        const FramePut put;
        if (m_clearBorders)
            SDL_UpdateWindowSurface(m_window);
        else
            SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(count));
        // SDL's look at the display costs a frame more than drawing it: taken only when it may find something.
        m_connectionMayHoldEvents = mayHoldEvents || put.leftEventsQueued();
    }
    m_clearBorders = false;
}

void SdlHost::raiseWindow() {
    if (!m_window || displayConnectionLost())
        return;
    // A minimized window would stay so when only raised.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
    m_connectionMayHoldEvents = true;
}

void SdlHost::playSound(std::span<const unsigned char> wave, std::string_view, bool wait) {
    if (m_preferences.muted)
        return;
    if (!m_audio.isOpen() && !m_audioTried) {
        // A device that cannot be had is not asked for again at every sound.
        m_audioTried = !m_audio.open();
    }
    m_audio.play(wave, wait);
    m_quietFrom = SDL_GetTicks();
}

void SdlHost::openTarget(std::string_view target, std::string_view workingFolder) {
    // The target goes to xdg-open as one argument, never through a shell, in a session of its own.
    std::string argument(target);
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Not what this program set for itself (SIGCHLD ignored, SIGHUP handled): the signals as any
    // program starts with them, none blocked.
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder(workingFolder);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> environment;
    for (char** setting = environ; *setting; ++setting) {
        const std::string_view entry(*setting);
        if (std::none_of(settingsMade.begin(), settingsMade.end(),
                         [&](const std::string& made) { return entry.starts_with(made); }))
            environment.push_back(*setting);
    }
    environment.push_back(nullptr);
    pid_t child = 0;
    posix_spawnp(&child, program, &actions, &attributes, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

bool SdlHost::listenAsPeer(std::string_view name) {
    if (m_raiseEvent == static_cast<uint32_t>(-1))
        m_raiseEvent = SDL_RegisterEvents(1);
    if (m_raiseEvent == static_cast<uint32_t>(-1))
        return false;
    uint32_t type = m_raiseEvent;
    return m_instance.listen(name, [type] { pushUserEvent(type); });
}
