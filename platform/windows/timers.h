#pragma once
// Window timers on the host's clock: each a WM_TIMER at its period while the loop waits.
#include "platform/base/host.h"
#include "platform/windows/window.h"

#include <array>
#include <cstdint>
#include <span>

class Timers {
public:
    explicit Timers(Host& host) : m_host(host) {}

    // Starts the window's timer `id`, or starts it again with the new period; false when all are in
    // use. The caller makes sure the window exists.
    bool set(WindowHandle window, uint32_t id, uint32_t periodMs);
    bool kill(WindowHandle window, uint32_t id);
    // The window is going: its timers stop.
    void forget(WindowHandle window);
    // The WM_TIMER of the timer most overdue, if one is due. At most one is pending per timer: a busy
    // program gets one late WM_TIMER, not a pile.
    bool next(Message& message);
    // Milliseconds until the next one is due (0 when one is), -1 when none runs.
    int32_t timeUntilNext();

private:
    struct Timer {
        WindowHandle window = noWindow;
        uint32_t id = 0;
        uint32_t period = 0;
        uint32_t due = 0;
    };
    static constexpr size_t capacity = 32;

    // The slots up to the last one in use, which the loop looks through each time it waits.
    std::span<Timer> inUse() { return std::span(m_timers).first(m_inUse); }
    void trimUnused();

    Host& m_host;
    std::array<Timer, capacity> m_timers{};
    size_t m_inUse = 0;
};
