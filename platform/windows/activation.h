#pragma once
// Which window is active and which has the keyboard focus: the active window or one of its children.
// Each top-level window remembers its focused child and gets it back when it is activated again.
#include "platform/base/host.h"
#include "platform/windows/window_tree.h"

#include <array>

class Compositor;
class MessageQueue;

class Activation {
public:
    Activation(WindowTree& tree, MessageQueue& queue, Compositor& compositor, Host& host)
        : m_tree(tree), m_queue(queue), m_compositor(compositor), m_host(host) {}

    WindowHandle active() const { return m_active; }
    WindowHandle focus() const { return m_focus; }
    // Sends the old window WM_ACTIVATE and the focus WM_KILLFOCUS, then the new ones WM_ACTIVATE and
    // WM_SETFOCUS. noWindow leaves no window active.
    void activate(WindowHandle window);
    // Focusing a child of an inactive window only records it for that window's next activation.
    // Returns the window that had the focus before.
    WindowHandle setFocus(WindowHandle window);
    // The focus never rests on a window that is going or hidden: when it is within `window`, it
    // falls back to its top-level window, if that stays active, or to none.
    void dropFocusWithin(WindowHandle window);
    // Raises the window's top-level window with what it owns, activates it (or, while a modal dialog
    // disables it, the dialog above it) and asks the host to raise the desktop window.
    bool bringToFront(WindowHandle window);
    // The window is going: no top-level window gives it the focus back.
    void forget(const WindowRecord& record);

private:
    WindowHandle& rememberedFocus(const WindowRecord& record) { return m_focusChild[m_tree.slotOf(record)]; }

    WindowTree& m_tree;
    MessageQueue& m_queue;
    Compositor& m_compositor;
    Host& m_host;
    WindowHandle m_active = noWindow;
    WindowHandle m_focus = noWindow;
    // A top-level window's focus while it is not active, at its slot.
    std::array<WindowHandle, windowCapacity> m_focusChild{};
};
