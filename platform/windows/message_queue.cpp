/*
 * Posted messages wait in a fixed ring, while a sent one skips it and runs the window procedure at
 * once. With the ring empty, get tries its other sources in turn, and starts over after input
 * because handling it may have posted messages.
 */
#include "platform/windows/message_queue.h"

#include "platform/windows/compositor.h"
#include "platform/windows/input_router.h"
#include "platform/windows/timers.h"

bool MessageQueue::post(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if ((window != noWindow && !m_tree.contains(window)) || m_size == capacity)
        return false;
    // The index wraps: with m_head 1022 and m_size 3 the slot is 1025 % 1024 = 1.
    m_queue[(m_head + m_size) % capacity] = {window, message, wParam, lParam};
    ++m_size;
    return true;
}

int32_t MessageQueue::send(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    const WindowRecord* record = m_tree.find(window);
    if (!record)
        return 0;
    return m_tree.classOf(*record).procedure(window, message, wParam, lParam);
}

void MessageQueue::postQuit(int32_t code) {
    m_quitPosted = true;
    m_quitCode = code;
}

int32_t MessageQueue::get(Message& message) {
    for (;;) {
        if (m_size > 0) {
            message = m_queue[m_head];
            m_head = (m_head + 1) % capacity;
            --m_size;
            return 1;
        }
        if (pumpHost())
            continue;
        // Reached only with the ring and the host's input drained, so messages posted before the
        // quit are still delivered.
        if (m_quitPosted) {
            m_quitPosted = false;
            message = {noWindow, WM_QUIT, static_cast<uint32_t>(m_quitCode), 0};
            return 0;
        }
        if (m_compositor.nextPaint(message) || m_timers.next(message))
            return 1;
        // Nothing is left to hand out, so changes are shown before the loop sleeps.
        m_compositor.presentIfChanged();
        InputEvent event;
        if (m_host.waitEvent(m_timers.timeUntilNext(), event))
            m_input.handle(event);
    }
}

bool MessageQueue::pumpHost() {
    bool any = false;
    InputEvent event;
    while (m_host.waitEvent(0, event)) {
        m_input.handle(event);
        any = true;
    }
    return any;
}
