#pragma once
// The state behind window.h: windows in stacking order, the message queue, paint and timer flags,
// activation, the device framebuffer. Reached through WindowManager::current(); the functions
// of window.h are its public face.
#include "platform/base/host.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/windows/window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class WindowManager {
public:
    explicit WindowManager(Host& host);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The one the functions of window.h reach: the last one made and not yet destroyed.
    static WindowManager& current();
    Host& host() { return m_host; }

    bool registerClass(const WindowClass& windowClass);
    WindowHandle createWindow(uint32_t exStyle, std::string_view className, std::string_view title, uint32_t style,
                              const Rect& rect, WindowHandle owner, int32_t childId, intptr_t creationData);
    bool destroyWindow(WindowHandle window);
    // The handheld switching off: every window still open is destroyed, top first.
    void destroyAllWindows();
    bool isWindow(WindowHandle window) const { return find(window) != nullptr; }
    WindowHandle findWindow(std::string_view className, std::string_view title);
    WindowHandle findOwnedWindow(WindowHandle owner, std::string_view className) const;
    bool bringToFront(WindowHandle window);
    bool showWindow(WindowHandle window, bool visible);
    bool isVisible(WindowHandle window) const;
    void updateWindow(WindowHandle window);
    WindowHandle ownerOf(WindowHandle window) const;
    Rect windowRect(WindowHandle window) const;
    // Screen pixels for a top-level window, the parent's client pixels for a child.
    bool moveWindow(WindowHandle window, const Rect& rect);
    void setData(WindowHandle window, intptr_t data);
    intptr_t data(WindowHandle window) const;
    void setExtra(WindowHandle window, intptr_t extra);
    intptr_t extra(WindowHandle window) const;
    bool setText(WindowHandle window, std::string_view text);
    std::string_view text(WindowHandle window) const;
    std::string_view className(WindowHandle window) const;
    uint32_t style(WindowHandle window) const;
    uint32_t exStyle(WindowHandle window) const;
    int32_t childId(WindowHandle window) const;
    WindowHandle childById(WindowHandle parent, int32_t id) const;
    WindowHandle nextChild(WindowHandle parent, WindowHandle child) const;
    void setFont(WindowHandle window, Font* font);
    Font* font(WindowHandle window) const;
    bool enable(WindowHandle window, bool enable);
    bool isEnabled(WindowHandle window) const;
    // The window whose soft-key bar the strip shows: the topmost shown window that can be active and
    // is not a menu.
    WindowHandle topWindow() const;

    bool postMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    int32_t sendMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    int32_t getMessage(Message& message);
    int32_t dispatchMessage(const Message& message);
    void postQuitMessage(int32_t code);

    void invalidate(WindowHandle window, bool erase);
    DrawingContext* beginPaint(WindowHandle window);
    DrawingContext* windowContext(WindowHandle window);
    void releaseContext(DrawingContext* context);
    // The device screen as the windows make it up, bottom first.
    PixelView framebuffer();
    // Shows the part of the framebuffer that differs from what the host shows. Only what the windows
    // drew on since the last time, or what their changes uncovered, is compared.
    void presentIfChanged();

    WindowHandle activeWindow() const { return m_active; }
    WindowHandle focusWindow() const { return m_focus; }
    WindowHandle setFocus(WindowHandle window);
    // Every tap goes to this window, in its client pixels, until released.
    void setCapture(WindowHandle window) { m_capture = window; }

    // Held from its key-down to its key-up, as the window manager saw them; losing the desktop's
    // focus releases every key.
    bool isKeyHeld(uint32_t key) const { return key < m_held.size() && m_held[key]; }
    void setKeyHeld(uint32_t key, bool held);

    bool associateAppButton(uint32_t key, WindowHandle window);
    WindowHandle appButtonOwner(uint32_t key) const;

    bool setTimer(WindowHandle window, uint32_t id, uint32_t periodMs);
    bool killTimer(WindowHandle window, uint32_t id);

    KeyFilter setKeyFilter(KeyFilter filter) { return std::exchange(m_keyFilter, filter); }
    void setStripColour(Colour colour) { m_stripColour = colour; }

private:
    struct ClassRecord {
        std::string name;
        WindowProcedure procedure = nullptr;
        uint32_t style = 0;
        Brush background;
    };
    struct WindowRecord {
        WindowHandle handle = noWindow;
        size_t classIndex = 0;
        std::string text;
        uint32_t style = 0;
        uint32_t exStyle = 0;
        Rect rect; // screen pixels
        WindowHandle owner = noWindow; // the parent of a child
        int32_t childId = 0;
        Font* font = nullptr;
        intptr_t data = 0;
        intptr_t extra = 0; // the class procedure's own
        WindowHandle focusChild = noWindow; // a top-level window's focus while it is not active
        Bitmap pixels;                      // what the window has drawn, composed onto the screen
        bool visible = false;
        bool needsPaint = false;
        bool needsErase = false;
        bool destroying = false;
        bool isChild() const { return (style & WS_CHILD) != 0; }
    };
    struct Timer {
        WindowHandle window = noWindow;
        uint32_t id = 0;
        uint32_t period = 0;
        uint32_t due = 0;
    };
    struct Peer {
        WindowHandle handle = noWindow;
        std::string name;
    };
    static constexpr size_t queueCapacity = 1024;
    static constexpr size_t timerCapacity = 32;
    static constexpr size_t contextCapacity = 8;

    WindowRecord* find(WindowHandle window);
    const WindowRecord* find(WindowHandle window) const;
    const WindowRecord* rootOf(const WindowRecord* record) const;
    WindowHandle rootOf(WindowHandle window) const;
    bool wholeChainPasses(const WindowRecord* record, bool (*test)(const WindowRecord&)) const;
    bool isShown(const WindowRecord& record) const;
    bool isComposed(const WindowRecord& record, WindowHandle top) const;
    bool takesInput(WindowHandle window) const;
    bool canActivate(const WindowRecord& record) const;
    void activate(WindowHandle window);
    WindowHandle topmostActivatable(WindowHandle except) const;
    WindowHandle mainWindow() const;
    WindowHandle windowAt(Point screenPoint) const;
    WindowHandle childAt(WindowHandle parent, Point screenPoint) const;
    void dropFocusWithin(WindowHandle window);
    void shiftChildren(WindowHandle parent, int32_t dx, int32_t dy);
    void raiseWithOwned(WindowHandle window);
    void mayHaveChanged(const Rect& area);
    void compose(const Rect& area);
    // What a context out has drawn on so far, on the screen.
    Rect screenAreaOf(size_t context) const;
    Rect areaOfContextsOut() const;
    void composeWindow(const WindowRecord& record, const Rect& clip);
    void handleInput(const InputEvent& event);
    void routeKey(uint32_t message, uint32_t key, int32_t lParam);
    bool pumpHost();
    bool nextPaint(Message& message);
    bool nextTimer(Message& message);
    int32_t timeUntilNextTimer();
    uint32_t now() { return m_host.now(); }

    Host& m_host;
    std::vector<ClassRecord> m_classes;
    std::vector<WindowRecord> m_windows; // back to front; children after their parent
    WindowHandle m_nextHandle = 1;
    std::array<Message, queueCapacity> m_queue{};
    size_t m_queueHead = 0;
    size_t m_queueSize = 0;
    bool m_quitPosted = false;
    int32_t m_quitCode = 0;
    std::array<Timer, timerCapacity> m_timers{};
    std::array<WindowHandle, appButtonCount> m_appButtons{};
    WindowHandle m_active = noWindow;
    WindowHandle m_focus = noWindow;
    WindowHandle m_tapWindow = noWindow;
    WindowHandle m_capture = noWindow;
    std::array<std::optional<DrawingContext>, contextCapacity> m_contexts;
    // Where each context's window lies on the screen; what is yet to be composed, and to be shown.
    std::array<Point, contextCapacity> m_contextOrigins{};
    Rect m_uncomposed{0, 0, screenWidth, screenHeight};
    Rect m_unshown{0, 0, screenWidth, screenHeight};
    std::vector<Pixel> m_framebuffer;
    std::vector<Pixel> m_shown;
    std::array<bool, 256> m_held{};
    bool m_listening = false;
    std::vector<Peer> m_peers;
    KeyFilter m_keyFilter = nullptr;
    Colour m_stripColour;
};
