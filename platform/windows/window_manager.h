#pragma once
// One run's window system, reached through WindowManager::current(); the functions of window.h are
// its public face. It owns the parts, each of one concern, and makes the changes to a window that
// several of them must hear of: its making and destruction, showing, moving, text and enabling.
#include "platform/base/host.h"
#include "platform/windows/activation.h"
#include "platform/windows/app_buttons.h"
#include "platform/windows/compositor.h"
#include "platform/windows/input_router.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/peers.h"
#include "platform/windows/timers.h"
#include "platform/windows/window_tree.h"

#include <cstdint>
#include <string_view>

class WindowManager {
public:
    explicit WindowManager(Host& host);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The last one made and not yet destroyed.
    static WindowManager& current();

    Host& host() { return m_host; }
    WindowTree& tree() { return m_tree; }
    Compositor& compositor() { return m_compositor; }
    Timers& timers() { return m_timers; }
    AppButtons& appButtons() { return m_appButtons; }
    Peers& peers() { return m_peers; }
    MessageQueue& queue() { return m_queue; }
    Activation& activation() { return m_activation; }
    InputRouter& input() { return m_input; }

    // `rect` in screen pixels for a top-level window, the parent's client pixels for a child.
    WindowHandle createWindow(uint32_t exStyle, std::string_view className, std::string_view title, uint32_t style,
                              const Rect& rect, WindowHandle owner, int32_t childId, intptr_t creationData);
    bool destroyWindow(WindowHandle window);
    // The handheld switching off: every window still open is destroyed, top first.
    void destroyAllWindows();
    bool showWindow(WindowHandle window, bool visible);
    bool moveWindow(WindowHandle window, const Rect& rect);
    bool setText(WindowHandle window, std::string_view text);
    bool enable(WindowHandle window, bool enable);

private:
    Host& m_host;
    WindowTree m_tree;
    Compositor m_compositor;
    Timers m_timers;
    AppButtons m_appButtons;
    Peers m_peers;
    MessageQueue m_queue;
    Activation m_activation;
    InputRouter m_input;
};
