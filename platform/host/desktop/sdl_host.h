#pragma once
// The desktop host: one SDL window titled "Zandrop" showing the device screen at the largest whole
// scale that fits, black around it, drawn in software through the window's own surface; the
// keyboard, the mouse and game controllers as the handheld's keys and screen; SDL audio for the
// sounds, opened at the first one. On X the window is made and shows the first frame before SDL
// starts, and is SDL's from then on (early_window.h). A hang-up, an interrupt, a termination signal
// and the loss of the X server each end the run as closing the window does.
#include "platform/base/desktop_preferences.h"
#include "platform/base/host.h"
#include "platform/host/desktop/early_window.h"
#include "platform/host/desktop/input_queue.h"
#include "platform/host/desktop/instance_socket.h"
#include "platform/host/desktop/sdl_audio.h"
#include "platform/host/desktop/sdl_gamepads.h"

#include <SDL.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

// A picture for the window's title bar and task switcher: `width` x `height` pixels 0xAARRGGBB.
struct WindowIcon {
    std::span<const uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

class SdlHost : public Host {
public:
    // A full-screen switch that comes sooner than this after the last is ignored: without a window
    // manager each one blocks until X gives up waiting.
    static constexpr uint32_t fullScreenSwitchMs = 250;
    // The sound device is let go of once no sound has played for this long: a device kept open wakes its
    // thread once a buffer, paused or not, which costs a running game more than its ticks. Opening it
    // again costs about what seven of those wakes do, so a lone sound (a piece landing) closes it soon
    // and only sounds in quick succession (a landing and the pop of the row it filled) share one opening.
    static constexpr int32_t quietBeforeClosingMs = 100;
    // A window size counts as the player's once it has stayed the same for this long.
    static constexpr uint32_t sizeSettlesMs = 500;
    // The first frame waits this long at most for a window manager to show the window.
    static constexpr uint32_t earlyShowingMs = 1000;

    // Game controllers come and go in `deviceFolder`.
    explicit SdlHost(std::string deviceFolder = "/dev/input") : m_gamepads(std::move(deviceFolder)) {}
    ~SdlHost() override;

    // Tells the desktop's libraries what they read from the environment when a host opens: where
    // libX11 may keep the locale's compose table compiled, and that there is no session bus to be
    // started when none is announced. It changes the environment, so it comes before the program
    // starts any thread; programs the host starts are not told.
    static void prepareEnvironment();

    // The display opened, without a window; false, with a one-line reason in `error`, when there is
    // none. `startThreads` starts the program's other threads first, once, to run beside it. On X this
    // is the X connection only: SDL starts on it once the first frame is out. Elsewhere it is SDL's
    // start. open() opens the display itself when this has not.
    bool openDisplay(std::string& error, const std::function<void()>& startThreads);
    // False, with a one-line reason in `error`, when no display can be opened. The window appears
    // with the first frame, its size held to what the display can show.
    bool open(const DesktopPreferences& preferences, const WindowIcon& icon, std::string& error);
    // The preferences as the player has left them.
    const DesktopPreferences& preferences() const { return m_preferences; }
    // Told each time the player changes the preferences: at once, or for a resizing once the size
    // has settled.
    void setPreferencesListener(std::function<void(const DesktopPreferences&)> listener) {
        m_preferencesListener = std::move(listener);
    }
    // The connection to the X server broke: the run was asked to close, and nothing reaches the
    // display any more.
    bool displayLost() const;

    uint32_t now() override { return SDL_GetTicks(); }
    bool waitEvent(int32_t timeoutMs, InputEvent& event) override;
    void showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) override;
    void raiseWindow() override;
    void playSound(std::span<const unsigned char> wave, std::string_view name, bool wait) override;
    void openTarget(std::string_view target, std::string_view workingFolder) override;
    bool listenAsPeer(std::string_view name) override;
    // Claims the name for this program when no other holds it.
    bool peerRunning(std::string_view name) override {
        return m_instance.claim(name) == InstanceSocket::Claim::HeldByAnother;
    }
    bool raisePeer(std::string_view name) override { return InstanceSocket::raise(name); }

private:
    // Where the screen lies in the window: whole multiples of its pixels, centred.
    struct Layout {
        int32_t scale = 1;
        int32_t left = 0;
        int32_t top = 0;
    };

    bool startSdl(std::string& error);
    // What opening the window leaves to SDL once it runs: the icon, the signals, the connection's file.
    void finishOpening();
    // SDL's start on the window shown before it, if that has not come yet; false when it failed, and
    // the run is then asked to close.
    bool startSdlOnEarlyWindow();
    void showOnEarlyWindow();
    // Whether SDL read what the desktop sent less than a millisecond ago: each read costs a few system
    // calls to the X server's connection.
    bool pumpedJustNow() const;
    // Once the display is gone: the input already translated, then a request to close.
    bool waitWithoutDisplay(int32_t timeoutMs, InputEvent& event);
    // Sleeps on the display's connection and the wake-up file until either has something, a signal
    // comes or `timeoutMs` have passed (-1: no limit); false on a timeout.
    bool sleepOnConnection(int32_t timeoutMs);
    void handleDesktopEvent(SDL_Event& event);
    void toggleFullScreen();
    void setFullScreen(bool full);
    void rememberWindowSize();
    void tellPreferences();
    void showPointer(bool shown);
    Layout layout() const;
    static Layout layoutFor(int32_t width, int32_t height);
    static constexpr bool notSent = false;
    // Scales `areas` of the frame up onto the window's surface and, unless told `notSent`, sends them to
    // the window; the whole frame after a change of size or of full screen.
    void present(std::span<const Rect> areas, bool sent = true);

    // Declared first so that SDL shuts down after everything below has let go of it; not once the
    // display is gone, when its windows would wait for ever to be unmapped.
    struct SdlSession {
        ~SdlSession();
    } m_session;
    EarlyWindow m_early;
    bool m_startFailed = false;
    std::vector<uint32_t> m_icon;
    int32_t m_iconWidth = 0;
    int32_t m_iconHeight = 0;
    bool m_displayOpen = false;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_frameSurface = nullptr;
    SdlAudio m_audio;
    bool m_audioTried = false;
    uint32_t m_quietFrom = 0;
    uint64_t m_lastPump = 0;
    // The X server's connection, slept on directly; -1 off X. Each SDL call that talks to the server may
    // leave what it read on the way in SDL's hands, and then SDL looks before the next sleep.
    int m_connection = -1;
    bool m_connectionMayHoldEvents = true;
    SdlGamepads m_gamepads;
    bool m_gamepadsTried = false;
    DesktopPreferences m_preferences;
    std::function<void(const DesktopPreferences&)> m_preferencesListener;
    // The stored size did not fit the display: the size it was held to is taken at the first frame.
    bool m_sizeHeld = false;
    bool m_sizeSettling = false;
    uint32_t m_sizeSettlesAt = 0;
    bool m_closeAskedWithoutDisplay = false;
    uint32_t m_displayLostEvent = static_cast<uint32_t>(-1);
    std::vector<Pixel> m_frame;
    InputQueue m_pending;
    bool m_windowShown = false;
    bool m_clearBorders = true;
    bool m_pointerShown = true;
    bool m_switchedFullScreen = false;
    // Full screen without a window manager: the window moved over the screen, and where it was before.
    bool m_coveringScreen = false;
    SDL_Rect m_windowedArea{};
    uint32_t m_lastFullScreenSwitch = 0;
    // Raise requests of later starts arrive from the socket's thread as this SDL event.
    uint32_t m_raiseEvent = static_cast<uint32_t>(-1);
    InstanceSocket m_instance;
};
