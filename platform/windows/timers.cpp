/*
 * Keeps window timers in a fixed array of slots, where a slot is free while its window is
 * noWindow. m_inUse bounds the part that is searched: set() raises it, kill() and forget() lower
 * it. next() hands out a due tick and moves that timer on, and timeUntilNext() gives the wait
 * before another.
 */
#include "platform/windows/timers.h"

#include "platform/base/tick_count.h"

#include <algorithm>

bool Timers::set(WindowHandle window, uint32_t id, uint32_t periodMs) {
    Timer* slot = nullptr;
    for (Timer& timer : m_timers) {
        if (timer.window == window && timer.id == id) {
            slot = &timer;
            break;
        }
        // Only remembered, as the same timer may still stand in a later slot and must be restarted
        // there, not doubled.
        if (!slot && timer.window == noWindow)
            slot = &timer;
    }
    if (!slot)
        return false;
    // With a period of 0 the due time would never move ahead of the clock.
    const uint32_t period = std::max<uint32_t>(periodMs, 1);
    *slot = {window, id, period, m_host.now() + period};
    m_inUse = std::max(m_inUse, static_cast<size_t>(slot - m_timers.data()) + 1);
    return true;
}

void Timers::trimUnused() {
    while (m_inUse > 0 && m_timers[m_inUse - 1].window == noWindow)
        --m_inUse;
}

bool Timers::kill(WindowHandle window, uint32_t id) {
    for (Timer& timer : inUse()) {
        // A free slot holds noWindow and id 0, so without the last test kill(noWindow, 0) would
        // match it.
        if (timer.window == window && timer.id == id && window != noWindow) {
            timer = {};
            trimUnused();
            return true;
        }
    }
    return false;
}

void Timers::forget(WindowHandle window) {
    for (Timer& timer : inUse()) {
        if (timer.window == window)
            timer = {};
    }
    trimUnused();
}

bool Timers::next(Message& message) {
    const uint32_t now = m_host.now();
    Timer* earliest = nullptr;
    for (Timer& timer : inUse()) {
        // The signed difference orders due times across the clock's wrap: 5 against 4294967291
        // gives 10, so 5 is later.
        if (timer.window != noWindow && hasCome(timer.due, now) &&
            (!earliest || static_cast<int32_t>(timer.due - earliest->due) < 0))
            earliest = &timer;
    }
    if (!earliest)
        return false;
    // Counted from now rather than from the missed due time, so a busy program never piles up ticks.
    earliest->due = now + earliest->period;
    message = {earliest->window, WM_TIMER, earliest->id, 0};
    return true;
}

int32_t Timers::timeUntilNext() {
    const uint32_t now = m_host.now();
    int32_t wait = -1;
    for (const Timer& timer : inUse()) {
        if (timer.window == noWindow)
            continue;
        const int32_t left = std::max(0, static_cast<int32_t>(timer.due - now));
        if (wait < 0 || left < wait)
            wait = left;
    }
    return wait;
}
