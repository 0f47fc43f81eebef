/*
 * Free functions through which programs use the window system, each reaching the current
 * WindowManager and handing the call to the part that does the work. A manager must therefore
 * exist before any of them is called. What is added here is mostly choice and checking: default
 * rectangles, this program's windows against peers, and valid handles for timers and buttons. The
 * modal loop is built from the same message functions that programs call.
 */
#include "platform/windows/window.h"

#include "platform/base/resources.h"
#include "platform/windows/window_manager.h"

namespace {

WindowManager& windows() { return WindowManager::current(); }

} // namespace

bool registerClass(const WindowClass& windowClass) { return windows().tree().registerClass(windowClass); }

WindowHandle createWindow(uint32_t exStyle, std::string_view className, std::string_view title, uint32_t style,
                          int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle owner, int32_t childId,
                          intptr_t creationData) {
    // One CW_USEDEFAULT is enough to drop all four numbers. Otherwise the size becomes far edges:
    // x 10, y 20, width 100, height 50 give {10, 20, 110, 70}.
    Rect rect{0, 0, screenWidth, mainScreenHeight};
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT && width != CW_USEDEFAULT && height != CW_USEDEFAULT)
        rect = {x, y, x + width, y + height};
    return windows().createWindow(exStyle, className, title, style, rect, owner, childId, creationData);
}

bool destroyWindow(WindowHandle window) { return windows().destroyWindow(window); }
bool isWindow(WindowHandle window) { return windows().tree().contains(window); }
WindowHandle findWindow(std::string_view className, std::string_view title) {
    // This program's own windows come first, and the host is asked about peers only when none
    // matches. The result may thus stand for another program's window, which bringToFront tells
    // apart.
    const WindowHandle window = windows().tree().findTopLevel(className, title);
    return window != noWindow ? window : windows().peers().find(className, title);
}
WindowHandle findOwnedWindow(WindowHandle owner, std::string_view className) {
    return windows().tree().findOwned(owner, className);
}
std::string_view windowClassName(WindowHandle window) { return windows().tree().className(window); }
bool bringToFront(WindowHandle window) {
    Peers& peers = windows().peers();
    // A peer's handle has to be sorted out first: it is raised by name through the host, while
    // activation deals with this program's windows.
    return peers.isPeer(window) ? peers.raise(window) : windows().activation().bringToFront(window);
}
// Every code but SW_HIDE shows the window. The answer is whether it was visible before, not
// whether the call worked.
bool showWindow(WindowHandle window, int32_t showCode) { return windows().showWindow(window, showCode != SW_HIDE); }
bool isWindowVisible(WindowHandle window) { return windows().tree().isVisible(window); }
void updateWindow(WindowHandle window) {
    // The message goes straight to the procedure, ahead of whatever is still posted.
    if (windows().compositor().takePaint(window))
        sendMessage(window, WM_PAINT, 0, 0);
}
WindowHandle ownerOf(WindowHandle window) { return windows().tree().ownerOf(window); }
Rect windowRect(WindowHandle window) { return windows().tree().rect(window); }
Rect clientRect(WindowHandle window) {
    // Only the size is kept: {10, 20, 110, 70} becomes {0, 0, 100, 50}.
    Rect r = windowRect(window);
    return {0, 0, r.width(), r.height()};
}
bool moveWindow(WindowHandle window, const Rect& rect) { return windows().moveWindow(window, rect); }
void setWindowData(WindowHandle window, intptr_t data) { windows().tree().setData(window, data); }
intptr_t windowData(WindowHandle window) { return windows().tree().data(window); }
void setWindowExtra(WindowHandle window, intptr_t extra) { windows().tree().setExtra(window, extra); }
intptr_t windowExtra(WindowHandle window) { return windows().tree().extra(window); }
bool setWindowText(WindowHandle window, std::string_view text) { return windows().setText(window, text); }
std::string_view windowText(WindowHandle window) { return windows().tree().text(window); }
uint32_t windowStyle(WindowHandle window) { return windows().tree().style(window); }
uint32_t windowExStyle(WindowHandle window) { return windows().tree().exStyle(window); }
int32_t childId(WindowHandle window) { return windows().tree().childId(window); }
WindowHandle childById(WindowHandle parent, int32_t id) { return windows().tree().childById(parent, id); }
WindowHandle nextChild(WindowHandle parent, WindowHandle child) { return windows().tree().nextChild(parent, child); }
void setWindowFont(WindowHandle window, Font* font) { windows().tree().setFont(window, font); }
Font* windowFont(WindowHandle window) { return windows().tree().font(window); }
bool enableWindow(WindowHandle window, bool enable) { return windows().enable(window, enable); }
bool isWindowEnabled(WindowHandle window) { return windows().tree().isEnabled(window); }

// A class procedure passes on what it does not handle. The 0 given for WM_CREATE lets creation go
// on, since only -1 stops it.
int32_t defaultWindowProcedure(WindowHandle window, uint32_t message, uint32_t, int32_t) {
    switch (message) {
    case WM_CLOSE:
        // A procedure that wants to ask before closing must handle WM_CLOSE itself. No quit is
        // posted here, so ending the message loop is left to the program.
        destroyWindow(window);
        return 0;
    case WM_PAINT:
        // Nothing is drawn, but beginPaint still fills a background marked for erasing, and the
        // context is given back at once.
        endPaint(window, beginPaint(window));
        return 0;
    default:
        return 0;
    }
}

bool postMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return windows().queue().post(window, message, wParam, lParam);
}
int32_t sendMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return windows().queue().send(window, message, wParam, lParam);
}
int32_t getMessage(Message& message) { return windows().queue().get(message); }
void translateMessage(const Message&) {}
int32_t dispatchMessage(const Message& message) { return windows().queue().dispatch(message); }
void postQuitMessage(int32_t code) { windows().queue().postQuit(code); }

bool runModalLoop(const std::function<bool()>& finished,
                  const std::function<bool(const Message&)>& intercept) {
    Message message;
    // The condition is asked again only after a message has been got, so it should be changed by
    // something a message sets off; otherwise getMessage goes on waiting.
    while (!finished()) {
        if (getMessage(message) == 0) {
            // Getting the quit cleared it from the queue, so without this the outer loop would not
            // see it. The code survives the trip through wParam: -1 travels as 0xFFFFFFFF and
            // comes back as -1.
            postQuitMessage(static_cast<int32_t>(message.wParam));
            return false;
        }
        // The default intercept is an empty std::function, and calling that would throw, hence the
        // test before the call.
        if (intercept && intercept(message))
            continue;
        translateMessage(message);
        dispatchMessage(message);
    }
    return true;
}

void invalidate(WindowHandle window, bool erase) { windows().compositor().invalidate(window, erase); }
DrawingContext* beginPaint(WindowHandle window) { return windows().compositor().beginPaint(window); }
// The window is not needed: the context alone tells the compositor what to release, here as in
// releaseWindowContext.
void endPaint(WindowHandle, DrawingContext* context) { windows().compositor().releaseContext(context); }
DrawingContext* windowContext(WindowHandle window) { return windows().compositor().windowContext(window); }
void releaseWindowContext(WindowHandle, DrawingContext* context) { windows().compositor().releaseContext(context); }
PixelView framebuffer() { return windows().compositor().framebuffer(); }

WindowHandle activeWindow() { return windows().activation().active(); }
WindowHandle focusWindow() { return windows().activation().focus(); }
WindowHandle setFocus(WindowHandle window) { return windows().activation().setFocus(window); }
void setCaptureWindow(WindowHandle window) { windows().input().setCapture(window); }

bool isKeyHeld(uint32_t key) { return windows().input().isKeyHeld(key); }
bool associateAppButton(uint32_t key, WindowHandle window) {
    // noWindow is let through because it releases the button; any other handle must belong to an
    // existing window.
    return (window == noWindow || isWindow(window)) && windows().appButtons().associate(key, window);
}
void associateAllAppButtons(WindowHandle window) {
    // Counts on VK_APP1 to VK_APP6 being consecutive codes.
    for (uint32_t key = VK_APP1; key <= VK_APP6; ++key)
        associateAppButton(key, window);
}
WindowHandle appButtonOwner(uint32_t key) { return windows().appButtons().owner(key); }

bool setTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
    // This is the check Timers::set leaves to its caller. There, noWindow marks a free slot and
    // must not arrive as an owner.
    return isWindow(window) && windows().timers().set(window, id, periodMs);
}
bool killTimer(WindowHandle window, uint32_t id) { return windows().timers().kill(window, id); }

uint32_t tickCount() { return windows().host().now(); }

void playWave(std::span<const unsigned char> wave, bool wait) {
    if (wave.empty())
        return;
    // A sound that holds the program is heard with the picture it belongs to.
    if (wait)
        windows().compositor().presentIfChanged();
    windows().host().playSound(wave, resourceNameOf(wave.data()), wait);
}

KeyFilter setKeyFilter(KeyFilter filter) { return windows().input().setKeyFilter(filter); }
void setStripColour(Colour colour) { windows().compositor().setStripColour(colour); }
WindowHandle topWindow() { return windows().tree().topWindow(); }
