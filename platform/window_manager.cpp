/*
 * Runs the handheld's windows: keeps their records, routes input to them, hands out messages and
 * lends them contexts that draw on one shared framebuffer. The order of m_windows is the stacking
 * order, with the last record on top. getMessage gives out queued messages first, then quit, paint
 * and timer messages, and only then shows the framebuffer and waits for the host. Window
 * procedures run inside sendMessage and may create or destroy windows, so a pointer into m_windows
 * taken before a send must not be used after it.
 */
#include "platform/window_manager.h"

#include "platform/soft_key_bar.h"
#include "platform/soft_key_bar_keys.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Rect mainScreen{0, 0, screenWidth, mainScreenHeight};
constexpr uint32_t MK_LBUTTON = 1;

// A due time has come once the clock has passed it, however the 32-bit clock wrapped.
bool hasCome(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

} // namespace

WindowManager::WindowManager(Host& host)
    : m_host(host), m_framebuffer(screenWidth * screenHeight, Colour{}.toPixel()),
      m_shown(screenWidth * screenHeight, 0) {
    // Handing out windows must not allocate while a game runs.
    m_windows.reserve(64);
    m_classes.reserve(16);
    // A fixed starting state: a run draws the same numbers until another seed is set.
    seedRandom(0);
}

WindowManager::~WindowManager() = default;

// noWindow never matches, which lets font end its walk at a window without an owner. The pointer
// holds only until a record is added, moved or erased.
WindowManager::WindowRecord* WindowManager::find(WindowHandle window) {
    for (WindowRecord& record : m_windows) {
        if (record.handle == window && window != noWindow)
            return &record;
    }
    return nullptr;
}

const WindowManager::WindowRecord* WindowManager::find(WindowHandle window) const {
    return const_cast<WindowManager*>(this)->find(window);
}

// Names are unique, compared with case, and the first registration wins. The name is copied, so
// the caller's string need not outlive the call.
bool WindowManager::registerClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.procedure)
        return false;
    for (const ClassRecord& c : m_classes) {
        if (c.name == windowClass.name)
            return false;
    }
    m_classes.push_back({std::string(windowClass.name), windowClass.procedure, windowClass.style,
                         windowClass.background});
    return true;
}

// Puts the new window on top, sends WM_CREATE and then shows it if WS_VISIBLE is set. A procedure
// that answers WM_CREATE with -1 has its window destroyed again, WM_DESTROY included, and the
// caller gets noWindow.
WindowHandle WindowManager::createWindow(uint32_t exStyle, std::string_view className, std::string_view title,
                                         uint32_t style, const Rect& rect, WindowHandle owner, int32_t childId,
                                         intptr_t creationData) {
    auto c = std::find_if(m_classes.begin(), m_classes.end(), [&](const ClassRecord& r) { return r.name == className; });
    if (c == m_classes.end() || (owner != noWindow && !isWindow(owner)))
        return noWindow;
    WindowRecord record;
    // Handles count up instead of being reused, so the handle of a destroyed window does not come
    // to mean a newer one.
    record.handle = m_nextHandle++;
    // An index rather than a pointer, because registering more classes may move the class records.
    record.classIndex = static_cast<size_t>(c - m_classes.begin());
    record.title = std::string(title);
    record.style = style;
    record.exStyle = exStyle;
    record.rect = rect;
    record.owner = owner;
    record.childId = childId;
    // Set before WM_CREATE goes out, so the procedure can already read it there.
    record.data = creationData;
    m_windows.push_back(std::move(record));

    WindowHandle window = m_windows.back().handle;
    if (sendMessage(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return noWindow;
    }
    // Looked up again here and in the return, because the procedure may destroy its own window
    // during WM_CREATE or while it is being shown.
    if (isWindow(window) && (style & WS_VISIBLE))
        showWindow(window, true);
    return isWindow(window) ? window : noWindow;
}

// Works in a fixed order: owned windows, activation and focus, WM_DESTROY, then timers, buttons
// and the tap, and last the record. The procedure can therefore still reach its data and title
// during WM_DESTROY, and a timer it sets there is cleared too.
bool WindowManager::destroyWindow(WindowHandle window) {
    WindowRecord* record = find(window);
    // A second call for a window already on its way out, such as one from its own WM_DESTROY, is
    // refused.
    if (!record || record->destroying)
        return false;
    // Keeps the window from being found, activated or tapped from now on. `record` is not used
    // below, since the calls there may move the records.
    record->destroying = true;

    // Collected first, because each destruction erases from m_windows and would upset a loop over
    // it. A handle that is gone when its turn comes is refused.
    std::vector<WindowHandle> owned;
    for (const WindowRecord& r : m_windows) {
        if (r.owner == window)
            owned.push_back(r.handle);
    }
    for (WindowHandle w : owned)
        destroyWindow(w);

    if (m_active == window)
        activate(topmostActivatable(window));
    // Reached with the focus still here when the window held it without being active, as a child
    // may. No WM_KILLFOCUS is sent in that case.
    if (m_focus == window)
        m_focus = noWindow;
    sendMessage(window, WM_DESTROY, 0, 0);

    for (Timer& timer : m_timers) {
        if (timer.window == window)
            timer = {};
    }
    for (WindowHandle& owner : m_appButtons) {
        if (owner == window)
            owner = noWindow;
    }
    if (m_tapWindow == window)
        m_tapWindow = noWindow;
    std::erase_if(m_windows, [&](const WindowRecord& r) { return r.handle == window; });
    return true;
}

// Looks at the last record afresh each time, since one destruction also takes the owned windows
// with it and may run procedures that change the list.
void WindowManager::destroyAllWindows() {
    while (!m_windows.empty())
        destroyWindow(m_windows.back().handle);
}

// Searches only windows without an owner, from the bottom of the stack up. Class and title must
// both match exactly.
WindowHandle WindowManager::findWindow(std::string_view className, std::string_view title) const {
    for (const WindowRecord& r : m_windows) {
        if (r.owner == noWindow && !r.destroying && m_classes[r.classIndex].name == className && r.title == title)
            return r.handle;
    }
    return noWindow;
}

WindowHandle WindowManager::findOwnedWindow(WindowHandle owner, std::string_view className) const {
    for (const WindowRecord& r : m_windows) {
        if (owner != noWindow && r.owner == owner && !r.destroying && m_classes[r.classIndex].name == className)
            return r.handle;
    }
    return noWindow;
}

// The soft-key bar is made with WS_EX_NOACTIVATE, so showing it leaves its owner active.
bool WindowManager::canActivate(const WindowRecord& record) const {
    return record.visible && !record.destroying && !(record.exStyle & WS_EX_NOACTIVATE);
}

// `except` is the window being hidden or destroyed, which must not get its own activation back.
WindowHandle WindowManager::topmostActivatable(WindowHandle except) const {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (r->handle != except && canActivate(*r))
            return r->handle;
    }
    return noWindow;
}

// Takes the lowest such window in the stack, visible or not. As bringToFront reorders the stack,
// this need not be the oldest window.
WindowHandle WindowManager::mainWindow() const {
    for (const WindowRecord& r : m_windows) {
        if (r.owner == noWindow && !(r.exStyle & WS_EX_NOACTIVATE) && !r.destroying)
            return r.handle;
    }
    return noWindow;
}

void WindowManager::activate(WindowHandle window) {
    if (window == m_active)
        return;
    WindowHandle previous = m_active;
    WindowHandle previousFocus = m_focus;
    // Both are set before any message goes out, so a procedure that asks sees the new state. Each
    // target is checked before its send, because an earlier message may have destroyed it.
    m_active = window;
    m_focus = window;
    if (isWindow(previous))
        sendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<int32_t>(window));
    if (isWindow(previousFocus))
        sendMessage(previousFocus, WM_KILLFOCUS, window, 0);
    if (isWindow(window)) {
        sendMessage(window, WM_ACTIVATE, WA_ACTIVE, static_cast<int32_t>(previous));
        // The WM_ACTIVATE handler may have moved the focus, for example to a child. setFocus has
        // then sent WM_SETFOCUS already, and this window no longer has the focus.
        if (m_focus == window)
            sendMessage(window, WM_SETFOCUS, previousFocus, 0);
    }
}

// Returns the earlier focus even when nothing changes or the handle is unknown. noWindow takes the
// focus away from all windows; the active window stays the same either way.
WindowHandle WindowManager::setFocus(WindowHandle window) {
    WindowHandle previous = m_focus;
    if (window == previous || (window != noWindow && !isWindow(window)))
        return previous;
    m_focus = window;
    if (isWindow(previous))
        sendMessage(previous, WM_KILLFOCUS, window, 0);
    if (isWindow(window))
        sendMessage(window, WM_SETFOCUS, previous, 0);
    return previous;
}

bool WindowManager::bringToFront(WindowHandle window) {
    auto it = std::find_if(m_windows.begin(), m_windows.end(), [&](const WindowRecord& r) { return r.handle == window; });
    if (it == m_windows.end())
        return false;
    // Moves the record to the top and keeps the others in order: raising B in A B C D gives A C D
    // B. Owned windows are not moved along.
    std::rotate(it, it + 1, m_windows.end());
    if (canActivate(m_windows.back()))
        activate(window);
    invalidate(window, false);
    m_host.raiseWindow();
    return true;
}

// Returns whether the window was visible before. Showing a window activates it if it can be
// active, even when it was visible already, but does not raise it in the stack.
bool WindowManager::showWindow(WindowHandle window, bool visible) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    // Kept apart from the record, which may have moved or gone once activate has sent its
    // messages.
    bool was = record->visible;
    record->visible = visible;
    if (visible) {
        if (!was)
            invalidate(window, true);
        if (canActivate(*record))
            activate(window);
    } else if (m_active == window) {
        activate(topmostActivatable(window));
    }
    if (was && !visible) {
        // What the hidden window covered must be drawn again.
        for (WindowRecord& r : m_windows) {
            if (r.visible && r.handle != window)
                invalidate(r.handle, true);
        }
    }
    return was;
}

bool WindowManager::isVisible(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record && record->visible;
}

void WindowManager::updateWindow(WindowHandle window) {
    WindowRecord* record = find(window);
    if (record && record->visible && record->needsPaint) {
        // Cleared before the send, so the message loop does not hand out the same paint again,
        // while an invalidate made after painting has begun still counts.
        record->needsPaint = false;
        sendMessage(window, WM_PAINT, 0, 0);
    }
}

WindowHandle WindowManager::ownerOf(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->owner : noWindow;
}

Rect WindowManager::windowRect(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->rect : Rect{};
}

bool WindowManager::moveWindow(WindowHandle window, const Rect& rect) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    record->rect = rect;
    invalidate(window, true);
    return true;
}

void WindowManager::setData(WindowHandle window, intptr_t value) {
    if (WindowRecord* record = find(window))
        record->data = value;
}

intptr_t WindowManager::data(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->data : 0;
}

bool WindowManager::setText(WindowHandle window, std::string_view text) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    record->title = std::string(text);
    invalidate(window, true);
    return true;
}

// A view into the record itself: setText, or creating, raising or destroying windows, can leave it
// dangling. Copy it to keep it.
std::string_view WindowManager::text(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? std::string_view(record->title) : std::string_view();
}

uint32_t WindowManager::style(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->style : 0;
}

uint32_t WindowManager::exStyle(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->exStyle : 0;
}

int32_t WindowManager::childId(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->childId : 0;
}

// Children and other owned windows share the owner field; WS_CHILD tells them apart.
WindowHandle WindowManager::childById(WindowHandle parent, int32_t id) const {
    for (const WindowRecord& r : m_windows) {
        if (parent != noWindow && r.owner == parent && (r.style & WS_CHILD) && r.childId == id && !r.destroying)
            return r.handle;
    }
    return noWindow;
}

// Start with noWindow to get the first child, then pass each result back in; noWindow ends the
// walk. A `child` that is not a live child of this parent also gives noWindow.
WindowHandle WindowManager::nextChild(WindowHandle parent, WindowHandle child) const {
    bool passed = child == noWindow;
    for (const WindowRecord& r : m_windows) {
        if (parent == noWindow || r.owner != parent || !(r.style & WS_CHILD) || r.destroying)
            continue;
        if (passed)
            return r.handle;
        passed = r.handle == child;
    }
    return noWindow;
}

void WindowManager::setFont(WindowHandle window, Font* font) {
    if (WindowRecord* record = find(window))
        record->font = font;
}

// A child without a font takes the one of its nearest owner that has one. A window without
// WS_CHILD is the last one asked.
Font* WindowManager::font(WindowHandle window) const {
    for (const WindowRecord* record = find(window); record; record = find(record->owner)) {
        if (record->font)
            return record->font;
        if (!(record->style & WS_CHILD))
            break;
    }
    return nullptr;
}

// Returns whether the window was enabled before. WM_ENABLE goes out only on a change, once the new
// style is already in place.
bool WindowManager::enable(WindowHandle window, bool enable) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    bool was = !(record->style & WS_DISABLED);
    record->style = enable ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    if (was != enable)
        sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return was;
}

bool WindowManager::isEnabled(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record && !(record->style & WS_DISABLED);
}

std::string_view WindowManager::className(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? std::string_view(m_classes[record->classIndex].name) : std::string_view();
}

bool WindowManager::postMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if ((window != noWindow && !isWindow(window)) || m_queueSize == queueCapacity)
        return false;
    // The queue is a ring: with the head in the last slot and two messages waiting, the next one
    // goes to slot 1. A full queue refuses the new message and keeps the old ones.
    m_queue[(m_queueHead + m_queueSize) % queueCapacity] = {window, message, wParam, lParam};
    ++m_queueSize;
    return true;
}

int32_t WindowManager::sendMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    const WindowRecord* record = find(window);
    // Messages still queued for a window that has since been destroyed end here with 0.
    if (!record)
        return 0;
    WindowProcedure procedure = m_classes[record->classIndex].procedure;
    return procedure(window, message, wParam, lParam);
}

int32_t WindowManager::dispatchMessage(const Message& message) {
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

// Only sets a flag. WM_QUIT comes out of getMessage once the queue and the host have nothing left,
// so messages posted before it are still handled; a second call replaces the code.
void WindowManager::postQuitMessage(int32_t code) {
    m_quitPosted = true;
    m_quitCode = code;
}

int32_t WindowManager::getMessage(Message& message) {
    for (;;) {
        if (m_queueSize > 0) {
            message = m_queue[m_queueHead];
            m_queueHead = (m_queueHead + 1) % queueCapacity;
            --m_queueSize;
            return 1;
        }
        // Host events mostly end up in the queue, so the queue is looked at again before quit,
        // paint or timers get a turn.
        if (pumpHost())
            continue;
        if (m_quitPosted) {
            // Cleared so that one postQuitMessage ends one message loop.
            m_quitPosted = false;
            message = {noWindow, WM_QUIT, static_cast<uint32_t>(m_quitCode), 0};
            return 0;
        }
        if (nextPaint(message) || nextTimer(message))
            return 1;
        // Reached only when no paint is waiting to be handed out, so half-updated pictures are
        // less often shown.
        presentIfChanged();
        InputEvent event;
        // Without an event the loop goes round again, and nextTimer then finds a timer that has
        // come due during the wait.
        if (m_host.waitEvent(timeUntilNextTimer(), event))
            handleInput(event);
    }
}

// Takes everything the host has ready without blocking. True means that events were handled, not
// that a message was queued.
bool WindowManager::pumpHost() {
    bool any = false;
    InputEvent event;
    while (m_host.waitEvent(0, event)) {
        handleInput(event);
        any = true;
    }
    return any;
}

bool WindowManager::nextPaint(Message& message) {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        // A hidden window keeps its mark and is painted once it is shown.
        if (r->visible && r->needsPaint) {
            // Handed out once: a window that never begins painting is not asked again and again.
            r->needsPaint = false;
            message = {r->handle, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

bool WindowManager::nextTimer(Message& message) {
    uint32_t time = now();
    Timer* earliest = nullptr;
    for (Timer& timer : m_timers) {
        // The signed difference keeps the order when the clock wraps: 0xFFFFFFF0 minus 0x10 is
        // -32, so the first is earlier. This holds for times less than 2^31 ms apart. Of equal due
        // times the first slot wins, and the other is served on a later call.
        if (timer.window != noWindow && hasCome(timer.due, time) &&
            (!earliest || static_cast<int32_t>(timer.due - earliest->due) < 0))
            earliest = &timer;
    }
    if (!earliest)
        return false;
    // Counted from now rather than from the missed due time, so a busy program never piles up ticks.
    earliest->due = time + earliest->period;
    message = {earliest->window, WM_TIMER, earliest->id, 0};
    return true;
}

int32_t WindowManager::timeUntilNextTimer() {
    uint32_t time = now();
    int32_t wait = -1;
    for (const Timer& timer : m_timers) {
        if (timer.window == noWindow)
            continue;
        // An overdue timer gives 0, since a negative wait would read as no timer at all.
        int32_t left = std::max(0, static_cast<int32_t>(timer.due - time));
        if (wait < 0 || left < wait)
            wait = left;
    }
    return wait;
}

void WindowManager::handleInput(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::KeyDown:
        if (barTakesKey(m_active, event.key)) {
            // A held soft key acts once; its repeats are swallowed.
            if (!event.repeat)
                pressSoftKey(m_active, event.key);
            return;
        }
        // The 1 is the repeat count in the low bits of lParam, as in Win32 key messages.
        routeKey(WM_KEYDOWN, event.key, 1 | (event.repeat ? KEY_PREVIOUSLY_DOWN : 0));
        return;
    case InputEvent::Kind::KeyUp:
        if (barTakesKey(m_active, event.key))
            return;
        routeKey(WM_KEYUP, event.key, 1 | KEY_PREVIOUSLY_DOWN | KEY_RELEASED);
        return;
    case InputEvent::Kind::Character:
        if (m_focus != noWindow)
            postMessage(m_focus, WM_CHAR, event.character, 1);
        return;
    case InputEvent::Kind::TapDown:
    case InputEvent::Kind::TapUp: {
        bool down = event.kind == InputEvent::Kind::TapDown;
        // A release goes to the window that took the press, wherever the pointer is by then, so
        // its position may lie outside that window.
        WindowHandle target = down ? windowAt(event.position) : m_tapWindow;
        if (down)
            m_tapWindow = target;
        else
            m_tapWindow = noWindow;
        if (target == noWindow)
            return;
        Rect rect = windowRect(target);
        // Positions are relative to the window: a tap at (50, 70) on a window whose corner is (10,
        // 30) is packed as (40, 40).
        postMessage(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                    packPoint(event.position.x - rect.left, event.position.y - rect.top));
        return;
    }
    case InputEvent::Kind::Close:
        // Closing is only a request that the main window's procedure answers. With no such window
        // left to ask, the loop itself is told to quit.
        if (WindowHandle main = mainWindow(); main != noWindow)
            postMessage(main, WM_CLOSE, 0, 0);
        else
            postQuitMessage(0);
        return;
    case InputEvent::Kind::PeerRaise:
        if (WindowHandle main = mainWindow(); main != noWindow)
            bringToFront(main);
        return;
    case InputEvent::Kind::FocusLost:
    case InputEvent::Kind::FocusGained: {
        // The desktop's focus decides whether the handheld's active window is really active.
        bool gained = event.kind == InputEvent::Kind::FocusGained;
        // m_active and m_focus keep their values, so the same windows are told again when the
        // desktop's focus returns.
        if (isWindow(m_active))
            sendMessage(m_active, WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
        if (isWindow(m_focus))
            sendMessage(m_focus, gained ? WM_SETFOCUS : WM_KILLFOCUS, noWindow, 0);
        return;
    }
    }
}

// Application buttons go to the window set by associateAppButton, whichever window has the focus;
// a button without one is dropped.
void WindowManager::routeKey(uint32_t message, uint32_t key, int32_t lParam) {
    WindowHandle target = m_focus;
    if (key >= VK_APP1 && key <= VK_APP6)
        target = m_appButtons[key - VK_APP1];
    if (target != noWindow)
        postMessage(target, message, key, lParam);
}

// Searches from the top down, so a tap goes to the window on top at that point. Rectangles are in
// screen coordinates, for owned windows too.
WindowHandle WindowManager::windowAt(Point p) const {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (r->visible && !r->destroying && r->rect.contains(p))
            return r->handle;
    }
    return noWindow;
}

void WindowManager::invalidate(WindowHandle window, bool erase) {
    if (WindowRecord* record = find(window)) {
        record->needsPaint = true;
        // An erase asked for earlier stays wanted when a later call passes false; beginPaint
        // clears it.
        record->needsErase = record->needsErase || erase;
    }
}

Rect WindowManager::visibleArea(const WindowRecord& record) const {
    if (!record.visible)
        return {};
    // A window wholly covered by one above it draws nothing, as on the handheld.
    Rect onScreen = record.rect.intersected({0, 0, screenWidth, screenHeight});
    bool above = false;
    for (const WindowRecord& r : m_windows) {
        // `record` must be an element of m_windows itself, not a copy, because its address marks
        // where the windows above it begin.
        if (&r == &record) {
            above = true;
            continue;
        }
        // One window must cover the whole on-screen part by itself; two that cover it together do
        // not count.
        if (above && r.visible && r.rect.intersected(onScreen) == onScreen)
            return {};
    }
    return record.rect;
}

// Contexts come from a fixed set of slots, and the result is null when all are taken, so each must
// go back through releaseContext. The area is worked out here once; later moves or raises do not
// change a context already lent.
DrawingContext* WindowManager::windowContext(WindowHandle window) {
    const WindowRecord* record = find(window);
    if (!record)
        return nullptr;
    for (std::optional<DrawingContext>& slot : m_contexts) {
        if (!slot) {
            // A context that may draw nothing still gives its window the right coordinates.
            Rect area = visibleArea(*record);
            if (area.isEmpty())
                area = {record->rect.left, record->rect.top, record->rect.left, record->rect.top};
            slot.emplace(framebuffer(), area);
            return &*slot;
        }
    }
    return nullptr;
}

DrawingContext* WindowManager::beginPaint(WindowHandle window) {
    DrawingContext* context = windowContext(window);
    WindowRecord* record = find(window);
    // Without a free context the erase mark stays set for the next painting.
    if (!context || !record)
        return context;
    record->needsPaint = false;
    if (record->needsErase) {
        record->needsErase = false;
        const Brush& brush = m_classes[record->classIndex].background;
        // A hollow brush leaves the old pixels in place. The rectangle starts at (0, 0) because
        // the context counts from the window's corner.
        if (!brush.hollow)
            context->fillRect({0, 0, record->rect.width(), record->rect.height()}, brush);
    }
    return context;
}

// A null or unknown pointer matches no slot, and nothing happens.
void WindowManager::releaseContext(DrawingContext* context) {
    for (std::optional<DrawingContext>& slot : m_contexts) {
        if (slot && &*slot == context)
            slot.reset();
    }
}

void WindowManager::presentIfChanged() {
    // Painting that changes no pixel costs no call to the host. m_everShown lets the first picture
    // through even if it equals the initial m_shown.
    if (m_everShown && m_framebuffer == m_shown)
        return;
    m_shown = m_framebuffer;
    m_everShown = true;
    m_host.showFramebuffer(m_shown);
}

// noWindow frees the button; a new window replaces the old one without telling it.
bool WindowManager::associateAppButton(uint32_t key, WindowHandle window) {
    if (key < VK_APP1 || key > VK_APP6 || (window != noWindow && !isWindow(window)))
        return false;
    m_appButtons[key - VK_APP1] = window;
    return true;
}

WindowHandle WindowManager::appButtonOwner(uint32_t key) const {
    return key >= VK_APP1 && key <= VK_APP6 ? m_appButtons[key - VK_APP1] : noWindow;
}

// A period of 0 counts as 1 ms, so that the timer is not due again at once. The first tick comes
// one full period from now.
bool WindowManager::setTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
    if (!isWindow(window))
        return false;
    Timer* slot = nullptr;
    for (Timer& timer : m_timers) {
        // The search goes on past a free slot, because the same timer may sit further along; it is
        // then restarted in place and not doubled.
        if (timer.window == window && timer.id == id) {
            slot = &timer;
            break;
        }
        if (!slot && timer.window == noWindow)
            slot = &timer;
    }
    if (!slot)
        return false;
    *slot = {window, id, std::max<uint32_t>(periodMs, 1), now() + std::max<uint32_t>(periodMs, 1)};
    return true;
}

bool WindowManager::killTimer(WindowHandle window, uint32_t id) {
    for (Timer& timer : m_timers) {
        // Free slots carry noWindow, so without the last test a call for noWindow could match one
        // and report success.
        if (timer.window == window && timer.id == id && window != noWindow) {
            timer = {};
            return true;
        }
    }
    return false;
}

// The multiplication spreads the seed over the 64-bit state, so neighbouring seeds start far
// apart. Seed 0 gives state 1.
void WindowManager::seedRandom(uint32_t seed) { m_random = seed * 0x9E3779B97F4A7C15ull + 1; }

uint32_t WindowManager::randomValue() {
    // A 64-bit linear congruential step; its high bits are well mixed, the low ones are not.
    m_random = m_random * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the top 31 bits, so results run from 0 to 2^31 - 1 and stay non-negative as int32_t.
    return static_cast<uint32_t>(m_random >> 33);
}
