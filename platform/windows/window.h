#pragma once
// Windows and their messages, painting, activation, timers, the clock and chance: the handheld's
// window system, one thread, everything driven from the message loop.
#include "platform/base/geometry.h"
#include "platform/base/host.h"
#include "platform/base/messages.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/pixel_view.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class DrawingContext;
class Font;

// 0 is no window. Handles are never reused within a run.
using WindowHandle = uint32_t;
constexpr WindowHandle noWindow = 0;

using WindowProcedure = int32_t (*)(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);

struct Message {
    WindowHandle window = noWindow;
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

struct WindowClass {
    std::string_view name;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    Brush background = whiteBrush;
};

// Key and tap positions packed as in lParam: x in the low 16 bits, y in the high 16 bits.
constexpr int32_t packPoint(int32_t x, int32_t y) {
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}
constexpr Point unpackPoint(int32_t lParam) {
    return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16)};
}
constexpr uint32_t lowWord(uint32_t value) { return value & 0xFFFF; }
constexpr uint32_t highWord(uint32_t value) { return value >> 16; }
constexpr uint32_t makeWParam(uint32_t low, uint32_t high) { return (high << 16) | (low & 0xFFFF); }
constexpr int32_t makeLParam(uint32_t low, uint32_t high) { return static_cast<int32_t>(makeWParam(low, high)); }

// Classes and windows
// The most windows open at once.
constexpr size_t windowCapacity = 128;
bool registerClass(const WindowClass& windowClass);
// With CW_USEDEFAULT for x, y, width or height the window covers the main screen, (0, 0)-(176, 220).
// WM_CREATE is sent before this returns; a window whose procedure answers it with -1 is not made,
// nor one beyond windowCapacity.
// With WS_CHILD, `owner` is the parent: x and y are in its client coordinates, the child is drawn
// clipped to it above it, moves, shows and goes with it, is never activated, and `childId` names it
// among its siblings. `creationData` is the window's data (windowData) already when WM_CREATE arrives.
WindowHandle createWindow(uint32_t exStyle, std::string_view className, std::string_view title, uint32_t style,
                          int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle owner,
                          int32_t childId = 0, intptr_t creationData = 0);
// Destroys its children and the windows it owns first, then sends WM_DESTROY; activation passes to
// the window below, and what it covered is painted again.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
WindowHandle findWindow(std::string_view className, std::string_view title);
// The first window of the class owned by `owner`.
WindowHandle findOwnedWindow(WindowHandle owner, std::string_view className);
std::string_view windowClassName(WindowHandle window);
// Activates the window and asks the host to raise the desktop window.
bool bringToFront(WindowHandle window);
bool showWindow(WindowHandle window, int32_t showCode);
bool isWindowVisible(WindowHandle window);
// Sends WM_PAINT now if the window needs painting.
void updateWindow(WindowHandle window);
int32_t defaultWindowProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
// The owner of a top-level window, the parent of a child.
WindowHandle ownerOf(WindowHandle window);
uint32_t windowStyle(WindowHandle window);
uint32_t windowExStyle(WindowHandle window);
// Screen coordinates of the window's rectangle, and its client rectangle at (0, 0).
Rect windowRect(WindowHandle window);
Rect clientRect(WindowHandle window);
// Screen coordinates for a top-level window, the parent's client coordinates for a child.
bool moveWindow(WindowHandle window, const Rect& rect);
// One pointer-sized value of the program's own per window.
void setWindowData(WindowHandle window, intptr_t data);
intptr_t windowData(WindowHandle window);
// One pointer-sized value per window for its class procedure alone, apart from the program's
// windowData: a class of the platform keeps its state here, so the program may set the data of
// any window. 0 until set.
void setWindowExtra(WindowHandle window, intptr_t extra);
intptr_t windowExtra(WindowHandle window);
// UTF-8. Setting the text repaints the window. The text returned stays valid, whatever other windows
// come and go, until the window's text is set again or the window is destroyed.
bool setWindowText(WindowHandle window, std::string_view text);
std::string_view windowText(WindowHandle window);
// Children, in creation order (which is their tab order and their stacking, first lowest).
int32_t childId(WindowHandle window);
WindowHandle childById(WindowHandle parent, int32_t id);
// The child after `child` (noWindow: the first one); noWindow after the last.
WindowHandle nextChild(WindowHandle parent, WindowHandle child);
// The font a window's text is drawn in: its own, else its parent's; null for none. Not owned.
void setWindowFont(WindowHandle window, Font* font);
Font* windowFont(WindowHandle window);
// A disabled window gets no keys, taps or activation (a modal dialog's owner while it runs).
bool enableWindow(WindowHandle window, bool enable);
bool isWindowEnabled(WindowHandle window);

// Messages
// Queues the message; fails when the window does not exist or the queue is full.
bool postMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
// Calls the window's procedure at once and returns its answer; 0 for a window that does not exist.
int32_t sendMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
// Waits for the next message: posted messages first, then input, then WM_PAINT, then WM_TIMER.
// Returns 1 for an ordinary message and 0 for WM_QUIT, whose wParam is the quit code.
int32_t getMessage(Message& message);
// Characters come from the host's text input, so translating a key message makes none.
void translateMessage(const Message& message);
int32_t dispatchMessage(const Message& message);
void postQuitMessage(int32_t code);
// Runs a nested get/dispatch loop until `finished` returns true, asked before each message. A quit
// message ends it early and is posted again, so that the outer loop ends too. A message for which
// `intercept` returns true is not dispatched. Returns false when it ended on a quit.
bool runModalLoop(const std::function<bool()>& finished,
                  const std::function<bool(const Message&)>& intercept = {});

// Painting
// Marks the client area for a WM_PAINT; with `erase`, beginPaint fills it with the class brush.
void invalidate(WindowHandle window, bool erase);
// The `erase` of invalidate by name.
constexpr bool erasing = true;
constexpr bool notErasing = false;
// The context is valid until endPaint; it draws into the window's part of the screen.
DrawingContext* beginPaint(WindowHandle window);
void endPaint(WindowHandle window, DrawingContext* context);
// The window's own drawing context; null when none can be had. Give it back with releaseWindowContext.
DrawingContext* windowContext(WindowHandle window);
void releaseWindowContext(WindowHandle window, DrawingContext* context);
// The device screen, screenWidth x screenHeight.
PixelView framebuffer();

// Activation and focus. Keys go to the focus window, which is the active window or one of its
// children. Each top-level window remembers its focused child and gets it back when activated.
WindowHandle activeWindow();
WindowHandle focusWindow();
// Focusing a child of an inactive window only records it for that window's next activation.
// Returns the window that had the focus before.
WindowHandle setFocus(WindowHandle window);
// Every tap goes to this window, in its client pixels, until it is given up (noWindow): an open
// menu sees the taps outside it.
void setCaptureWindow(WindowHandle window);

// Keys
bool isKeyHeld(uint32_t key);
// The application buttons VK_APP1 to VK_APP6 reach a window only while associated with it;
// noWindow releases the button.
bool associateAppButton(uint32_t key, WindowHandle window);
void associateAllAppButtons(WindowHandle window);
WindowHandle appButtonOwner(uint32_t key);

// Timers: WM_TIMER with the id in wParam at the period while the loop waits. At most one is pending
// per timer: a busy program gets one late WM_TIMER, not a pile.
bool setTimer(WindowHandle window, uint32_t id, uint32_t periodMs);
bool killTimer(WindowHandle window, uint32_t id);

// Time
// Milliseconds since some moment; wraps as unsigned 32-bit, so take differences unsigned.
uint32_t tickCount();

// Sound
// Plays a complete wave file image; with `wait`, returns when it has been heard out.
void playWave(std::span<const unsigned char> wave, bool wait);

// What a shell on top of the window system hooks in.
// Sees every key press and release before it is routed; answering true keeps it from every window.
// One filter at a time; null removes it. Returns the filter it replaces.
using KeyFilter = bool (*)(const InputEvent& key);
KeyFilter setKeyFilter(KeyFilter filter);
// The colour of the strip under the main screen where no window covers it.
void setStripColour(Colour colour);
// The window on top, whose soft keys count: the topmost shown top-level window that can be active
// and does not float over its owner (WS_EX_TOOLWINDOW); noWindow for none.
WindowHandle topWindow();
