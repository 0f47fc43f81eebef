#pragma once
// Handheld events translated and not yet handed out, in a fixed ring: queuing one allocates nothing.
// A full queue drops what comes on top.
#include "platform/base/host.h"

#include <array>
#include <cstddef>

class InputQueue {
public:
    static constexpr size_t capacity = 64;

    bool empty() const { return m_count == 0; }
    void push(const InputEvent& event) {
        if (m_count == capacity)
            return;
        m_events[(m_first + m_count) % capacity] = event;
        ++m_count;
    }
    InputEvent pop() {
        InputEvent event = m_events[m_first];
        m_first = (m_first + 1) % capacity;
        --m_count;
        return event;
    }

private:
    std::array<InputEvent, capacity> m_events{};
    size_t m_first = 0;
    size_t m_count = 0;
};
