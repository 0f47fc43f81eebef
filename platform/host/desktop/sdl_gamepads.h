#pragma once
// Game controllers as the handheld's keys: the D-pad and the left stick are the navigation pad, A
// Action, B Back, X Return, Start the right soft key, Back the left one, the shoulder buttons the
// application buttons 1 and 2. Held directions repeat as a held key does.
//
// SDL wakes every millisecond to watch an open joystick for events, so the controllers are read by
// looking at them instead: whenever the program wakes anyway while one is plugged in, and on its own
// often while one is in use. Controllers idle for a while are not looked at on their own when their
// device files can be slept on (evdev's): the first touch wakes the program. New ones are searched
// for when something changes in the devices' folder, or, where it cannot be watched, once a second.
#include "platform/host/desktop/device_watch.h"
#include "platform/host/desktop/input_queue.h"
#include "platform/host/desktop/sdl_user_event.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class SdlGamepads {
public:
    // `deviceFolder` is where input devices appear, as SDL finds them there.
    explicit SdlGamepads(std::string deviceFolder = "/dev/input") : m_deviceFolder(std::move(deviceFolder)) {}
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // False when SDL has no controller support here; every look then finds nothing.
    bool open();
    // Reads every controller, opening those plugged in since the last look and closing those gone,
    // and queues a key-down or key-up for each key that changed and a repeat for each due.
    void look(uint32_t now, InputQueue& out);
    // Whether a look is worth its cost now: the last was a moment ago at least, or, without controllers,
    // the devices' folder changed or the next search for them is due.
    bool worthALook(uint32_t now) const;
    // Milliseconds until a look is due though nothing else wakes the program; -1 for never.
    int32_t nextLookIn(uint32_t now) const;
    // The desktop took the focus away: what is held now counts as let go, without key-ups (the
    // window manager releases its keys itself), and comes down again only once pressed anew.
    void forgetHeld();
    int32_t count() const;

    static constexpr uint32_t repeatDelayMs = 500;
    static constexpr uint32_t repeatIntervalMs = 40;

private:
    static constexpr size_t maxControllers = 4;

    void findControllers();
    void watchControllers();
    uint32_t heldKeys() const;
    bool inUse(uint32_t now) const;

    std::string m_deviceFolder;
    bool m_open = false;
    std::array<SDL_GameController*, maxControllers> m_controllers{};
    int m_joysticks = 0;
    uint32_t m_held = 0;
    uint32_t m_ignored = 0; // held through a focus change, not ours until let go
    uint32_t m_lastLook = 0;
    uint32_t m_lastUse = 0;
    bool m_used = false;
    uint32_t m_nextRepeat = 0;
    uint32_t m_wakeEvent = static_cast<uint32_t>(-1);
    std::atomic<bool> m_woken = false;
    DeviceWatch m_watch{[this] {
        m_woken = true;
        pushUserEvent(m_wakeEvent);
    }};
    bool m_watched = false;
    bool m_folderWatched = false;
};
