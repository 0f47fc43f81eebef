#pragma once
// Which window each of the six application buttons is associated with.
#include "platform/base/messages.h"
#include "platform/windows/window.h"

#include <array>

class AppButtons {
public:
    // False for a key that is not an application button. The caller makes sure the window exists;
    // noWindow releases the button.
    bool associate(uint32_t key, WindowHandle window) {
        if (!isAppButton(key))
            return false;
        m_owners[key - VK_APP1] = window;
        return true;
    }
    WindowHandle owner(uint32_t key) const { return isAppButton(key) ? m_owners[key - VK_APP1] : noWindow; }
    // The window is going: the buttons it held are free.
    void forget(WindowHandle window) {
        for (WindowHandle& owner : m_owners) {
            if (owner == window)
                owner = noWindow;
        }
    }

private:
    std::array<WindowHandle, appButtonCount> m_owners{};
};
