/*
 * Runs the game in an SDL window, drawn through a renderer and one streaming texture. open must
 * succeed before events are waited for. waitEvent passes each SDL event first to
 * handleDesktopEvent, for full screen, mute and redrawing, and then to translateEvent, whose
 * results queue in m_pending until the program takes them one by one. m_frame keeps the last
 * picture, so present can redraw at any time after open. The mute setting is read from the
 * handheld's registry once that exists, and written back at each toggle.
 */
#include "platform/host/sdl_host.h"

#include "platform/host/sdl_keys.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/system.h"

#include <spawn.h>
#include <csignal>

extern char** environ;

namespace {

// The handheld's own preferences live beside the game's settings, under a key of their own.
constexpr std::string_view preferencesKey = "Software\\ZandropHandheld";
constexpr std::string_view mutedValue = "Muted";

} // namespace

SdlHost::~SdlHost() {
    // The texture goes before its renderer and the renderer before its window. The tests cover an
    // open that failed halfway; SDL itself shuts down later, with m_session.
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

bool SdlHost::open(int32_t scale, std::string& error) {
    // Left to itself SDL falls back to an invisible off-screen driver: a window nobody can see is
    // no window. A driver asked for by name (the tests' dummy one) is taken as asked.
    bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") && *SDL_getenv("SDL_VIDEODRIVER");
    if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a display (") + SDL_GetError() + ")";
        return false;
    }
    // A string_view can't be built from null, which SDL returns when no driver is running.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        error = "cannot open a display (only SDL's " + std::string(driver) + " driver is available)";
        return false;
    }
    m_window = SDL_CreateWindow("Zandrop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                                screenHeight * scale, SDL_WINDOW_RESIZABLE);
    // Each step runs only if the one before it worked, so the single test of m_texture below
    // catches a failure in any of them.
    if (m_window)
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    // SDL reads this hint when a texture is created, so it has to be set before that.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (m_renderer)
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth,
                                      screenHeight);
    if (!m_texture) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
    // With a logical size set, SDL also reports mouse positions in screen pixels, as
    // translateEvent requires.
    SDL_RenderSetLogicalSize(m_renderer, screenWidth, screenHeight);
    SDL_RenderSetIntegerScale(m_renderer, SDL_TRUE);
    SDL_SetWindowMinimumSize(m_window, screenWidth, screenHeight);
    // Fixes the size that showFramebuffer checks against and gives present something to draw
    // before the first frame.
    m_frame.assign(static_cast<size_t>(screenWidth * screenHeight), Colour{}.toPixel());
    present();
    m_audio.open();
    // Opened pages and mail programs are reaped by the system, not left behind as zombies.
    signal(SIGCHLD, SIG_IGN);
    return true;
}

bool SdlHost::waitEvent(int32_t timeoutMs, InputEvent& event) {
    loadPreferences();
    uint32_t start = SDL_GetTicks();
    for (;;) {
        // One SDL event can yield several handheld events, such as a typed text, so leftovers are
        // handed out before SDL is asked again.
        if (!m_pending.empty()) {
            event = m_pending.front();
            m_pending.pop_front();
            return true;
        }
        int32_t left = timeoutMs;
        // The limit covers the whole call, including events that translate to nothing: with 100 ms
        // allowed and 30 gone, 70 are left. Unsigned subtraction keeps this right when the tick
        // counter wraps.
        if (timeoutMs > 0)
            left = std::max(0, timeoutMs - static_cast<int32_t>(SDL_GetTicks() - start));
        SDL_Event sdlEvent;
        int got = 0;
        // A spent limit still polls, so events already waiting in SDL's queue are taken before the
        // call reports a timeout.
        if (timeoutMs < 0)
            got = SDL_WaitEvent(&sdlEvent);
        else if (left == 0)
            got = SDL_PollEvent(&sdlEvent);
        else
            got = SDL_WaitEventTimeout(&sdlEvent, left);
        if (!got)
            return false;
        handleDesktopEvent(sdlEvent);
        if (sdlEvent.type == m_raiseEvent)
            m_pending.push_back({InputEvent::Kind::PeerRaise});
        m_translated.clear();
        translateEvent(sdlEvent, m_translated);
        m_pending.insert(m_pending.end(), m_translated.begin(), m_translated.end());
    }
}

void SdlHost::handleDesktopEvent(const SDL_Event& event) {
    // Repeats are skipped, or holding F11 would keep switching back and forth.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        switch (desktopCommandFor(event.key)) {
        case DesktopCommand::ToggleFullScreen: {
            bool full = SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
        case DesktopCommand::ToggleMute:
            toggleMute();
            break;
        case DesktopCommand::None:
            break;
        }
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        present();
}

void SdlHost::showFramebuffer(std::span<const Pixel> pixels) {
    // A picture of any other size is dropped whole and the last one stays.
    if (pixels.size() != m_frame.size())
        return;
    std::copy(pixels.begin(), pixels.end(), m_frame.begin());
    present();
}

void SdlHost::present() {
    if (!m_texture)
        return;
    SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), screenWidth * static_cast<int>(sizeof(Pixel)));
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

bool SdlHost::isKeyHeld(uint32_t key) {
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (SDL_Keycode desktopKey : desktopKeysFor(key)) {
        // SDL's state array is indexed by scancode, a key's place on the board, so each key code
        // is first mapped through the current layout.
        if (state[SDL_GetScancodeFromKey(desktopKey)])
            return true;
    }
    return false;
}

void SdlHost::raiseWindow() {
    if (m_window)
        SDL_RaiseWindow(m_window);
}

void SdlHost::playSound(std::span<const unsigned char> wave, std::string_view, bool wait) { m_audio.play(wave, wait); }

void SdlHost::openTarget(std::string_view target, std::string_view workingFolder) {
    // The target goes to xdg-open as one argument, never through a shell, in a session of its own.
    std::string argument(target);
    // argv takes writable strings, hence the array here and the copy of the target, which also
    // adds the closing null that a string_view may lack.
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder(workingFolder);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    posix_spawnp(&child, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

bool SdlHost::listenAsPeer(std::string_view name) {
    // The value -1 means both not yet registered and SDL's refusal, so a failed registration is
    // tried again at the next call.
    if (m_raiseEvent == static_cast<uint32_t>(-1))
        m_raiseEvent = SDL_RegisterEvents(1);
    if (m_raiseEvent == static_cast<uint32_t>(-1))
        return false;
    uint32_t type = m_raiseEvent;
    // The callback captures a copy of the type and not `this`, so it touches no member of the host
    // from the socket's thread.
    return m_instance.listen(name, [type] {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
}

void SdlHost::loadPreferences() {
    // The preferences live in the handheld's registry, which exists only while it is switched on.
    if (m_preferencesLoaded || !System::exists())
        return;
    // Set before the key is opened, so that a missing key isn't looked for again at every wait.
    m_preferencesLoaded = true;
    RegistryKey key;
    if (!openRegistryKey(preferencesKey, key))
        return;
    uint32_t muted = 0;
    uint32_t size = sizeof muted;
    queryRegistryValue(key, mutedValue, nullptr, &muted, size);
    closeRegistryKey(key);
    m_audio.setMuted(muted != 0);
}

void SdlHost::toggleMute() {
    // The sound changes first, so muting works even when there is no registry to store it in.
    m_audio.setMuted(!m_audio.muted());
    RegistryKey key;
    if (!System::exists() || !createRegistryKey(preferencesKey, "Zandrop", key))
        return;
    uint32_t muted = m_audio.muted() ? 1 : 0;
    setRegistryValue(key, mutedValue, REG_DWORD, &muted, sizeof muted);
    closeRegistryKey(key);
}
