#pragma once
// The host's input turned into messages. Keys pass the key filter, then go to the focus window, an
// application button to the window it is associated with; characters go to the focus window, taps
// to the window under them (or the capture) in its client pixels; the desktop's close request goes
// to the main window, its focus to the active window, another start's raise request raises the main
// window. Which keys are held is known from the key events that pass here.
#include "platform/base/host.h"
#include "platform/windows/window_tree.h"

#include <array>
#include <utility>

class Activation;
class AppButtons;
class MessageQueue;

class InputRouter {
public:
    InputRouter(const WindowTree& tree, MessageQueue& queue, Activation& activation, const AppButtons& appButtons)
        : m_tree(tree), m_queue(queue), m_activation(activation), m_appButtons(appButtons) {}

    void handle(const InputEvent& event);
    // Held from its key-down to its key-up; losing the desktop's focus releases every key.
    bool isKeyHeld(uint32_t key) const { return key < m_held.size() && m_held[key]; }
    KeyFilter setKeyFilter(KeyFilter filter) { return std::exchange(m_keyFilter, filter); }
    void setCapture(WindowHandle window) { m_capture = window; }
    // The window is going: it no longer holds the taps.
    void forget(WindowHandle window);

private:
    void handleKey(const InputEvent& event);
    void handleTap(const InputEvent& event);
    void handleDesktopFocus(bool gained);

    const WindowTree& m_tree;
    MessageQueue& m_queue;
    Activation& m_activation;
    const AppButtons& m_appButtons;
    std::array<bool, 256> m_held{};
    KeyFilter m_keyFilter = nullptr;
    WindowHandle m_tapWindow = noWindow; // where the tap that is down went
    WindowHandle m_capture = noWindow;
};
