#pragma once
// The message queue of the one thread: messages posted and sent, and the next message to get, which
// comes from the posted ones first, then the host's input, the quit message, paints and timers, the
// loop waiting on the host when there is none.
#include "platform/base/host.h"
#include "platform/windows/window_tree.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Compositor;
class InputRouter;
class Timers;

class MessageQueue {
public:
    MessageQueue(const WindowTree& tree, Host& host, InputRouter& input, Compositor& compositor, Timers& timers)
        : m_tree(tree), m_host(host), m_input(input), m_compositor(compositor), m_timers(timers) {}

    // Fails when the window does not exist or the queue is full.
    bool post(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    // The window procedure's answer; 0 for a window that does not exist.
    int32_t send(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    int32_t dispatch(const Message& message) {
        return send(message.window, message.message, message.wParam, message.lParam);
    }
    void postQuit(int32_t code);
    // 1 for an ordinary message, 0 for WM_QUIT.
    int32_t get(Message& message);

private:
    static constexpr size_t capacity = 1024;

    // Turns what the host has waiting into messages; false when it had nothing.
    bool pumpHost();

    const WindowTree& m_tree;
    Host& m_host;
    InputRouter& m_input;
    Compositor& m_compositor;
    Timers& m_timers;
    std::array<Message, capacity> m_queue{};
    size_t m_head = 0;
    size_t m_size = 0;
    bool m_quitPosted = false;
    int32_t m_quitCode = 0;
};
