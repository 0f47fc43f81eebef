#include "platform/windows/window_manager.h"

#include "platform/base/tick_count.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t MK_LBUTTON = 1;
constexpr Rect wholeScreen{0, 0, screenWidth, screenHeight};
// What a window with a hollow background shows before it first paints.
constexpr Colour paper{255, 255, 255};

WindowManager* currentManager = nullptr;

// The name other starts of the program look for: the class and title, in the letters a host takes.
std::string peerName(std::string_view className, std::string_view title) {
    std::string name = std::string(className) + "." + std::string(title);
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return name;
}

Bitmap blankPixels(const Rect& rect, const Brush& background) {
    Bitmap pixels(rect.width(), rect.height());
    const PixelView view = pixels.view();
    Pixel fill = (background.hollow ? paper : background.colour).toPixel();
    for (int32_t y = 0; y < view.height; ++y)
        std::fill_n(view.row(y), view.width, fill);
    return pixels;
}

} // namespace

WindowManager::WindowManager(Host& host)
    : m_host(host), m_framebuffer(screenWidth * screenHeight, Colour{}.toPixel()),
      m_shown(screenWidth * screenHeight, 0) {
    // Handing out windows must not allocate while a game runs.
    m_windows.reserve(64);
    m_classes.reserve(16);
    currentManager = this;
}

WindowManager::~WindowManager() {
    if (currentManager == this)
        currentManager = nullptr;
}

WindowManager& WindowManager::current() { return *currentManager; }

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

const WindowManager::WindowRecord* WindowManager::rootOf(const WindowRecord* record) const {
    while (record && record->isChild())
        record = find(record->owner);
    return record;
}

WindowHandle WindowManager::rootOf(WindowHandle window) const {
    const WindowRecord* root = rootOf(find(window));
    return root ? root->handle : noWindow;
}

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

WindowHandle WindowManager::createWindow(uint32_t exStyle, std::string_view className, std::string_view title,
                                         uint32_t style, const Rect& rect, WindowHandle owner, int32_t childId,
                                         intptr_t creationData) {
    auto c = std::find_if(m_classes.begin(), m_classes.end(), [&](const ClassRecord& r) { return r.name == className; });
    const WindowRecord* parent = find(owner);
    bool child = (style & WS_CHILD) != 0;
    if (c == m_classes.end() || (owner != noWindow && !parent) || (child && !parent))
        return noWindow;
    WindowRecord record;
    record.handle = m_nextHandle++;
    record.classIndex = static_cast<size_t>(c - m_classes.begin());
    record.text = std::string(title);
    record.style = style & ~WS_VISIBLE;
    record.exStyle = exStyle;
    record.rect = child ? rect.translated(parent->rect.left, parent->rect.top) : rect;
    record.owner = owner;
    record.childId = childId;
    record.data = creationData;
    record.pixels = blankPixels(record.rect, c->background);
    record.needsPaint = true;
    record.needsErase = true;
    bool announces = !child && owner == noWindow && !(exStyle & WS_EX_NOACTIVATE) && !m_listening;
    m_windows.push_back(std::move(record));

    if (announces) {
        // The first window of the program answers other starts that look for it.
        m_listening = true;
        m_host.listenAsPeer(peerName(className, title));
    }
    WindowHandle window = m_windows.back().handle;
    if (sendMessage(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return noWindow;
    }
    if (isWindow(window) && (style & WS_VISIBLE))
        showWindow(window, true);
    return isWindow(window) ? window : noWindow;
}

bool WindowManager::destroyWindow(WindowHandle window) {
    WindowRecord* record = find(window);
    if (!record || record->destroying)
        return false;
    record->destroying = true;
    mayHaveChanged(wholeScreen);

    std::vector<WindowHandle> dependants;
    for (const WindowRecord& r : m_windows) {
        if (r.owner == window)
            dependants.push_back(r.handle);
    }
    for (auto w = dependants.rbegin(); w != dependants.rend(); ++w)
        destroyWindow(*w);

    if (m_active == window)
        activate(topmostActivatable(window));
    dropFocusWithin(window);
    sendMessage(window, WM_DESTROY, 0, 0);

    for (Timer& timer : m_timers) {
        if (timer.window == window)
            timer = {};
    }
    for (WindowHandle& owner : m_appButtons) {
        if (owner == window)
            owner = noWindow;
    }
    for (WindowRecord& r : m_windows) {
        if (r.focusChild == window)
            r.focusChild = noWindow;
    }
    if (m_tapWindow == window)
        m_tapWindow = noWindow;
    if (m_capture == window)
        m_capture = noWindow;
    std::erase_if(m_windows, [&](const WindowRecord& r) { return r.handle == window; });
    return true;
}

void WindowManager::dropFocusWithin(WindowHandle window) {
    // The focus never rests on a window that is going or hidden: it falls back to its top-level window.
    for (const WindowRecord* r = find(m_focus); r; r = r->isChild() ? find(r->owner) : nullptr) {
        if (r->handle != window)
            continue;
        WindowHandle root = rootOf(m_focus);
        const WindowRecord* rootRecord = find(root);
        setFocus(root != window && rootRecord && !rootRecord->destroying && root == m_active ? root : noWindow);
        return;
    }
}

void WindowManager::destroyAllWindows() {
    while (!m_windows.empty())
        destroyWindow(m_windows.back().handle);
}

WindowHandle WindowManager::findWindow(std::string_view className, std::string_view title) {
    for (const WindowRecord& r : m_windows) {
        if (r.owner == noWindow && !r.destroying && m_classes[r.classIndex].name == className && r.text == title)
            return r.handle;
    }
    std::string name = peerName(className, title);
    if (!m_host.peerRunning(name))
        return noWindow;
    for (const Peer& peer : m_peers) {
        if (peer.name == name)
            return peer.handle;
    }
    m_peers.push_back({m_nextHandle++, name});
    return m_peers.back().handle;
}

WindowHandle WindowManager::findOwnedWindow(WindowHandle owner, std::string_view className) const {
    for (const WindowRecord& r : m_windows) {
        if (owner != noWindow && r.owner == owner && !r.isChild() && !r.destroying &&
            m_classes[r.classIndex].name == className)
            return r.handle;
    }
    return noWindow;
}

// Whether the window and each parent up to its top-level window pass the test.
bool WindowManager::wholeChainPasses(const WindowRecord* record, bool (*test)(const WindowRecord&)) const {
    for (; record; record = find(record->owner)) {
        if (!test(*record))
            return false;
        if (!record->isChild())
            return true;
    }
    return false;
}

bool WindowManager::isShown(const WindowRecord& record) const {
    return wholeChainPasses(&record, [](const WindowRecord& r) { return r.visible && !r.destroying; });
}

bool WindowManager::canActivate(const WindowRecord& record) const {
    return record.visible && !record.destroying && !record.isChild() && !(record.exStyle & WS_EX_NOACTIVATE) &&
           !(record.style & WS_DISABLED);
}

bool WindowManager::takesInput(WindowHandle window) const {
    return wholeChainPasses(find(window), [](const WindowRecord& r) { return !(r.style & WS_DISABLED) && !r.destroying; });
}

WindowHandle WindowManager::topmostActivatable(WindowHandle except) const {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (r->handle != except && canActivate(*r))
            return r->handle;
    }
    return noWindow;
}

WindowHandle WindowManager::topWindow() const {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (!r->isChild() && r->visible && !r->destroying && !(r->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
            return r->handle;
    }
    return noWindow;
}

WindowHandle WindowManager::mainWindow() const {
    for (const WindowRecord& r : m_windows) {
        if (r.owner == noWindow && !r.isChild() && !(r.exStyle & WS_EX_NOACTIVATE) && !r.destroying)
            return r.handle;
    }
    return noWindow;
}

void WindowManager::activate(WindowHandle window) {
    if (window == m_active)
        return;
    WindowHandle previous = m_active;
    WindowHandle previousFocus = m_focus;
    if (WindowRecord* old = find(previous))
        old->focusChild = rootOf(previousFocus) == previous ? previousFocus : noWindow;
    WindowHandle focus = window;
    if (const WindowRecord* record = find(window); record && record->focusChild != noWindow) {
        const WindowRecord* remembered = find(record->focusChild);
        if (remembered && isShown(*remembered) && rootOf(remembered->handle) == window)
            focus = remembered->handle;
    }
    m_active = window;
    m_focus = focus;
    if (isWindow(previous))
        sendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<int32_t>(window));
    if (isWindow(previousFocus))
        sendMessage(previousFocus, WM_KILLFOCUS, focus, 0);
    if (isWindow(window)) {
        sendMessage(window, WM_ACTIVATE, WA_ACTIVE, static_cast<int32_t>(previous));
        if (m_focus == focus && isWindow(focus))
            sendMessage(focus, WM_SETFOCUS, previousFocus, 0);
    }
}

WindowHandle WindowManager::setFocus(WindowHandle window) {
    WindowHandle previous = m_focus;
    if (window != noWindow && !isWindow(window))
        return previous;
    WindowHandle root = rootOf(window);
    if (WindowRecord* rootRecord = find(root))
        rootRecord->focusChild = window;
    if (window == previous || (window != noWindow && root != m_active))
        return previous;
    m_focus = window;
    if (isWindow(previous))
        sendMessage(previous, WM_KILLFOCUS, window, 0);
    if (isWindow(window))
        sendMessage(window, WM_SETFOCUS, previous, 0);
    return previous;
}

void WindowManager::raiseWithOwned(WindowHandle window) {
    auto belongs = [&](const WindowRecord& record) {
        for (const WindowRecord* r = &record; r; r = find(r->owner)) {
            if (r->handle == window)
                return true;
        }
        return false;
    };
    std::stable_partition(m_windows.begin(), m_windows.end(), [&](const WindowRecord& r) { return !belongs(r); });
}

bool WindowManager::bringToFront(WindowHandle window) {
    for (const Peer& peer : m_peers) {
        if (peer.handle == window)
            return m_host.raisePeer(peer.name);
    }
    WindowHandle root = rootOf(window);
    if (root == noWindow)
        return false;
    raiseWithOwned(root);
    mayHaveChanged(wholeScreen);
    const WindowRecord* record = find(root);
    // A window that a modal dialog disables gives the activation to the dialog above it.
    if (record && canActivate(*record))
        activate(root);
    else if (record && record->visible)
        activate(topmostActivatable(noWindow));
    invalidate(root, false);
    m_host.raiseWindow();
    return true;
}

bool WindowManager::showWindow(WindowHandle window, bool visible) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    bool was = record->visible;
    record->visible = visible;
    mayHaveChanged(wholeScreen);
    if (visible) {
        if (!was)
            invalidate(window, true);
        if (canActivate(*record))
            activate(window);
    } else {
        if (m_active == window)
            activate(topmostActivatable(window));
        dropFocusWithin(window);
    }
    return was;
}

bool WindowManager::isVisible(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record && record->visible;
}

void WindowManager::updateWindow(WindowHandle window) {
    WindowRecord* record = find(window);
    if (record && isShown(*record) && record->needsPaint) {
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

void WindowManager::shiftChildren(WindowHandle parent, int32_t dx, int32_t dy) {
    for (WindowRecord& r : m_windows) {
        if (r.isChild() && r.owner == parent) {
            r.rect = r.rect.translated(dx, dy);
            shiftChildren(r.handle, dx, dy);
        }
    }
}

bool WindowManager::moveWindow(WindowHandle window, const Rect& rect) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    Rect onScreen = rect;
    if (record->isChild()) {
        Rect parent = windowRect(record->owner);
        onScreen = rect.translated(parent.left, parent.top);
    }
    Rect old = record->rect;
    record->rect = onScreen;
    if (old.width() != onScreen.width() || old.height() != onScreen.height())
        record->pixels = blankPixels(onScreen, m_classes[record->classIndex].background);
    shiftChildren(window, onScreen.left - old.left, onScreen.top - old.top);
    invalidate(window, true);
    mayHaveChanged(wholeScreen);
    return true;
}

void WindowManager::setExtra(WindowHandle window, intptr_t value) {
    if (WindowRecord* record = find(window))
        record->extra = value;
}

intptr_t WindowManager::extra(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->extra : 0;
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
    record->text = std::string(text);
    invalidate(window, true);
    return true;
}

std::string_view WindowManager::text(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? std::string_view(record->text) : std::string_view();
}

std::string_view WindowManager::className(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? std::string_view(m_classes[record->classIndex].name) : std::string_view();
}

uint32_t WindowManager::style(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->style | (record->visible ? WS_VISIBLE : 0) : 0;
}

uint32_t WindowManager::exStyle(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->exStyle : 0;
}

int32_t WindowManager::childId(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record ? record->childId : 0;
}

WindowHandle WindowManager::childById(WindowHandle parent, int32_t id) const {
    for (const WindowRecord& r : m_windows) {
        if (parent != noWindow && r.owner == parent && r.isChild() && r.childId == id && !r.destroying)
            return r.handle;
    }
    return noWindow;
}

WindowHandle WindowManager::nextChild(WindowHandle parent, WindowHandle child) const {
    bool passed = child == noWindow;
    for (const WindowRecord& r : m_windows) {
        if (parent == noWindow || r.owner != parent || !r.isChild() || r.destroying)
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

Font* WindowManager::font(WindowHandle window) const {
    for (const WindowRecord* record = find(window); record; record = find(record->owner)) {
        if (record->font)
            return record->font;
        if (!record->isChild())
            break;
    }
    return nullptr;
}

bool WindowManager::enable(WindowHandle window, bool enable) {
    WindowRecord* record = find(window);
    if (!record)
        return false;
    bool was = !(record->style & WS_DISABLED);
    record->style = enable ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    if (was != enable) {
        invalidate(window, false);
        sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return was;
}

bool WindowManager::isEnabled(WindowHandle window) const {
    const WindowRecord* record = find(window);
    return record && !(record->style & WS_DISABLED);
}

bool WindowManager::postMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if ((window != noWindow && !isWindow(window)) || m_queueSize == queueCapacity)
        return false;
    m_queue[(m_queueHead + m_queueSize) % queueCapacity] = {window, message, wParam, lParam};
    ++m_queueSize;
    return true;
}

int32_t WindowManager::sendMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    const WindowRecord* record = find(window);
    if (!record)
        return 0;
    WindowProcedure procedure = m_classes[record->classIndex].procedure;
    return procedure(window, message, wParam, lParam);
}

int32_t WindowManager::dispatchMessage(const Message& message) {
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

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
        if (pumpHost())
            continue;
        if (m_quitPosted) {
            m_quitPosted = false;
            message = {noWindow, WM_QUIT, static_cast<uint32_t>(m_quitCode), 0};
            return 0;
        }
        if (nextPaint(message) || nextTimer(message))
            return 1;
        presentIfChanged();
        InputEvent event;
        if (m_host.waitEvent(timeUntilNextTimer(), event))
            handleInput(event);
    }
}

bool WindowManager::pumpHost() {
    bool any = false;
    InputEvent event;
    // Some input is posted and some (a focus change) is handled at once: the next event waits until
    // what is posted has been taken, so that everything is taken in the order it came.
    while (m_queueSize == 0 && m_host.waitEvent(0, event)) {
        handleInput(event);
        any = true;
    }
    return any;
}

bool WindowManager::nextPaint(Message& message) {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (r->needsPaint && isShown(*r)) {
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
        int32_t left = std::max(0, static_cast<int32_t>(timer.due - time));
        if (wait < 0 || left < wait)
            wait = left;
    }
    return wait;
}

void WindowManager::setKeyHeld(uint32_t key, bool held) {
    if (key < m_held.size())
        m_held[key] = held;
}

void WindowManager::handleInput(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::KeyDown:
        setKeyHeld(event.key, true);
        if (m_keyFilter && m_keyFilter(event))
            return;
        routeKey(WM_KEYDOWN, event.key, 1 | (event.repeat ? KEY_PREVIOUSLY_DOWN : 0));
        return;
    case InputEvent::Kind::KeyUp:
        setKeyHeld(event.key, false);
        if (m_keyFilter && m_keyFilter(event))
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
        WindowHandle target = m_capture;
        if (target == noWindow && down) {
            target = windowAt(event.position);
            if (!takesInput(target))
                target = noWindow;
        } else if (target == noWindow) {
            target = m_tapWindow;
        }
        m_tapWindow = down ? target : noWindow;
        if (target == noWindow)
            return;
        Rect rect = windowRect(target);
        postMessage(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                    packPoint(event.position.x - rect.left, event.position.y - rect.top));
        return;
    }
    case InputEvent::Kind::Close:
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
        // Keys let go of on another desktop window would never come up here.
        for (uint32_t key = 0; !gained && key < m_held.size(); ++key) {
            if (m_held[key]) {
                InputEvent release{InputEvent::Kind::KeyUp};
                release.key = key;
                handleInput(release);
            }
        }
        if (isWindow(m_active))
            sendMessage(m_active, WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
        if (isWindow(m_focus))
            sendMessage(m_focus, gained ? WM_SETFOCUS : WM_KILLFOCUS, noWindow, 0);
        return;
    }
    }
}

void WindowManager::routeKey(uint32_t message, uint32_t key, int32_t lParam) {
    WindowHandle target = m_focus;
    if (isAppButton(key)) {
        // A button held by a window that a modal dialog disables goes to the dialog.
        WindowHandle owner = m_appButtons[key - VK_APP1];
        target = owner == noWindow || takesInput(owner) ? owner : m_focus;
    }
    if (target != noWindow)
        postMessage(target, message, key, lParam);
}

bool WindowManager::isComposed(const WindowRecord& record, WindowHandle top) const {
    if (!isShown(record))
        return false;
    // A window that never takes the activation (a soft-key bar) shows only for the window on top.
    return !(record.exStyle & WS_EX_NOACTIVATE) || record.owner == noWindow || record.owner == top;
}

WindowHandle WindowManager::childAt(WindowHandle parent, Point p) const {
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (r->isChild() && r->owner == parent && r->visible && !r->destroying && r->rect.contains(p))
            return childAt(r->handle, p);
    }
    return parent;
}

WindowHandle WindowManager::windowAt(Point p) const {
    WindowHandle top = topWindow();
    for (auto r = m_windows.rbegin(); r != m_windows.rend(); ++r) {
        if (!r->isChild() && isComposed(*r, top) && r->rect.contains(p))
            return childAt(r->handle, p);
    }
    return noWindow;
}

void WindowManager::invalidate(WindowHandle window, bool erase) {
    if (WindowRecord* record = find(window)) {
        record->needsPaint = true;
        record->needsErase = record->needsErase || erase;
    }
}

void WindowManager::composeWindow(const WindowRecord& record, const Rect& clip) {
    Rect area = record.rect.intersected(clip);
    PixelView from = record.pixels.view();
    if (area.isEmpty() || from.isNull())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::memcpy(&m_framebuffer[static_cast<size_t>(y * screenWidth + area.left)],
                    from.row(y - record.rect.top) + (area.left - record.rect.left),
                    static_cast<size_t>(area.width()) * sizeof(Pixel));
    for (const WindowRecord& r : m_windows) {
        if (r.isChild() && r.owner == record.handle && r.visible && !r.destroying)
            composeWindow(r, area);
    }
}

void WindowManager::mayHaveChanged(const Rect& area) {
    const Rect onScreen = area.intersected(wholeScreen);
    m_uncomposed = m_uncomposed.united(onScreen);
    m_unshown = m_unshown.united(onScreen);
}

void WindowManager::compose(const Rect& area) {
    // Bottom first, each window from its own pixels, so that no window ever draws over one above it.
    for (int32_t y = area.top; y < area.bottom; ++y) {
        Pixel* row = &m_framebuffer[static_cast<size_t>(y) * screenWidth];
        std::fill(row + area.left, row + area.right, (y < mainScreenHeight ? Colour{} : m_stripColour).toPixel());
    }
    WindowHandle top = topWindow();
    for (const WindowRecord& r : m_windows) {
        if (!r.isChild() && isComposed(r, top))
            composeWindow(r, area);
    }
}

Rect WindowManager::screenAreaOf(size_t context) const {
    if (!m_contexts[context])
        return {};
    const Point origin = m_contextOrigins[context];
    return m_contexts[context]->touched().translated(origin.x, origin.y).intersected(wholeScreen);
}

Rect WindowManager::areaOfContextsOut() const {
    Rect area;
    for (size_t i = 0; i < contextCapacity; ++i)
        area = area.united(screenAreaOf(i));
    return area;
}

PixelView WindowManager::framebuffer() {
    // What a context still out draws goes on changing until it is given back.
    const Rect area = m_uncomposed.united(areaOfContextsOut());
    m_uncomposed = {};
    if (!area.isEmpty())
        compose(area);
    return {m_framebuffer.data(), screenWidth, screenHeight, screenWidth};
}

DrawingContext* WindowManager::windowContext(WindowHandle window) {
    const WindowRecord* record = find(window);
    if (!record)
        return nullptr;
    for (size_t i = 0; i < contextCapacity; ++i) {
        if (!m_contexts[i]) {
            m_contexts[i].emplace(record->pixels.view(), Rect{0, 0, record->rect.width(), record->rect.height()});
            m_contextOrigins[i] = {record->rect.left, record->rect.top};
            return &*m_contexts[i];
        }
    }
    return nullptr;
}

DrawingContext* WindowManager::beginPaint(WindowHandle window) {
    DrawingContext* context = windowContext(window);
    WindowRecord* record = find(window);
    if (!context || !record)
        return context;
    record->needsPaint = false;
    if (record->needsErase) {
        record->needsErase = false;
        const Brush& brush = m_classes[record->classIndex].background;
        if (!brush.hollow)
            context->fillRect({0, 0, record->rect.width(), record->rect.height()}, brush);
    }
    return context;
}

void WindowManager::releaseContext(DrawingContext* context) {
    for (size_t i = 0; i < contextCapacity; ++i) {
        if (m_contexts[i] && &*m_contexts[i] == context) {
            mayHaveChanged(screenAreaOf(i));
            m_contexts[i].reset();
        }
    }
}

void WindowManager::presentIfChanged() {
    const PixelView now = framebuffer();
    const Rect area = m_unshown.united(areaOfContextsOut());
    m_unshown = {};
    const Rect changed = copyDifferences({m_shown.data(), screenWidth, screenHeight, screenWidth}, now, area);
    if (!changed.isEmpty())
        m_host.showFramebuffer(m_shown, changed);
}

bool WindowManager::associateAppButton(uint32_t key, WindowHandle window) {
    if (!isAppButton(key) || (window != noWindow && !isWindow(window)))
        return false;
    m_appButtons[key - VK_APP1] = window;
    return true;
}

WindowHandle WindowManager::appButtonOwner(uint32_t key) const {
    return isAppButton(key) ? m_appButtons[key - VK_APP1] : noWindow;
}

bool WindowManager::setTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
    if (!isWindow(window))
        return false;
    Timer* slot = nullptr;
    for (Timer& timer : m_timers) {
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
        if (timer.window == window && timer.id == id && window != noWindow) {
            timer = {};
            return true;
        }
    }
    return false;
}
