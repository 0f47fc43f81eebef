/*
 * Builds the parts of the window system, ties them together and carries out the operations that
 * touch several of them. Creating, destroying, showing and moving a window change its record in
 * the tree first, then tell the compositor and activation. Window procedures run in the middle of
 * some of these and may call back in, so the order of steps and the repeated lookups matter.
 */
#include "platform/windows/window_manager.h"

#include <array>

namespace {

WindowManager* currentManager = nullptr;

} // namespace

// m_queue and m_input refer to each other, so one is bound before it is built. Such references may
// be stored during construction but not called through.
WindowManager::WindowManager(Host& host)
    : m_host(host), m_compositor(m_tree, host), m_timers(host), m_peers(host, m_tree),
      m_queue(m_tree, host, m_input, m_compositor, m_timers), m_activation(m_tree, m_queue, m_compositor, host),
      m_input(m_tree, m_queue, m_activation, m_appButtons) {
    currentManager = this;
}

WindowManager::~WindowManager() {
    // A manager built later may have taken over, and its registration must stay.
    if (currentManager == this)
        currentManager = nullptr;
}

WindowManager& WindowManager::current() { return *currentManager; }

WindowHandle WindowManager::createWindow(uint32_t exStyle, std::string_view className, std::string_view title,
                                         uint32_t style, const Rect& rect, WindowHandle owner, int32_t childId,
                                         intptr_t creationData) {
    const int32_t classIndex = m_tree.findClass(className);
    const WindowRecord* parent = m_tree.find(owner);
    const bool child = (style & WS_CHILD) != 0;
    if (classIndex < 0 || (owner != noWindow && !parent) || (child && !parent))
        return noWindow;
    WindowRecord made;
    made.classIndex = static_cast<size_t>(classIndex);
    made.text = std::string(title);
    // Visibility is held back until WM_CREATE has been answered, so a refused window is never
    // shown by this function.
    made.style = style & ~WS_VISIBLE;
    made.exStyle = exStyle;
    // Records hold screen coordinates: a child at (5, 5) in a parent at (10, 20) is stored at (15,
    // 25).
    made.rect = child ? rect.translated(parent->rect.left, parent->rect.top) : rect;
    made.owner = owner;
    made.childId = childId;
    made.data = creationData;
    const WindowRecord* record = m_tree.add(std::move(made));
    if (!record)
        return noWindow;
    const WindowHandle window = record->handle;
    m_compositor.resetPixels(*record);
    m_compositor.invalidate(window, erasing);
    if (!child && owner == noWindow && !(exStyle & WS_EX_NOACTIVATE))
        m_peers.announce(className, title);

    if (m_queue.send(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return noWindow;
    }
    // The procedure may have destroyed the window during WM_CREATE, and showing it runs further
    // code, so the handle is looked up again after each.
    if (m_tree.contains(window) && (style & WS_VISIBLE))
        showWindow(window, true);
    return m_tree.contains(window) ? window : noWindow;
}

bool WindowManager::destroyWindow(WindowHandle window) {
    WindowRecord* record = m_tree.find(window);
    if (!record || record->destroying)
        return false;
    // Stops a second destroyWindow for the same window, such as one made from its WM_DESTROY,
    // which gets false.
    record->destroying = true;
    m_compositor.windowsChanged();

    // Handles are gathered first because destroying changes the list being walked. They are then
    // taken from the end, so the topmost dependant goes first.
    std::array<WindowHandle, windowCapacity> dependants;
    size_t count = 0;
    for (const WindowRecord& r : m_tree.backToFront()) {
        if (r.owner == window)
            dependants[count++] = r.handle;
    }
    while (count > 0)
        destroyWindow(dependants[--count]);

    if (m_activation.active() == window)
        m_activation.activate(m_tree.topmostActivatable(window));
    m_activation.dropFocusWithin(window);
    // The record must still be in the tree here, as send finds the procedure through it. The parts
    // drop their state afterwards, and removal comes last because two of them are handed the
    // record.
    m_queue.send(window, WM_DESTROY, 0, 0);

    m_timers.forget(window);
    m_appButtons.forget(window);
    m_activation.forget(*record);
    m_input.forget(window);
    m_compositor.dropPixels(*record);
    m_tree.remove(window);
    return true;
}

void WindowManager::destroyAllWindows() {
    // The front is read afresh each time, since destroying one window may take others with it.
    while (!m_tree.topFirst().empty())
        destroyWindow(m_tree.topFirst().front().handle);
}

bool WindowManager::showWindow(WindowHandle window, bool visible) {
    WindowRecord* record = m_tree.find(window);
    if (!record)
        return false;
    const bool was = record->visible;
    record->visible = visible;
    m_compositor.windowsChanged();
    if (visible) {
        if (!was)
            m_compositor.invalidate(window, erasing);
        // Showing a window that is already visible still activates it, though it is not repainted
        // from here.
        if (WindowTree::canActivate(*record))
            m_activation.activate(window);
    } else {
        if (m_activation.active() == window)
            m_activation.activate(m_tree.topmostActivatable(window));
        m_activation.dropFocusWithin(window);
    }
    return was;
}

bool WindowManager::moveWindow(WindowHandle window, const Rect& rect) {
    WindowRecord* record = m_tree.find(window);
    if (!record)
        return false;
    const Rect old = m_tree.move(*record, rect);
    // The record already holds the new rectangle. Pixels are reset only for a new size: {0, 0, 50,
    // 50} to {10, 10, 60, 60} keeps them.
    if (old.width() != record->rect.width() || old.height() != record->rect.height())
        m_compositor.resetPixels(*record);
    m_compositor.invalidate(window, erasing);
    m_compositor.windowsChanged();
    return true;
}

bool WindowManager::setText(WindowHandle window, std::string_view text) {
    if (!m_tree.setText(window, text))
        return false;
    m_compositor.invalidate(window, erasing);
    return true;
}

bool WindowManager::enable(WindowHandle window, bool enable) {
    WindowRecord* record = m_tree.find(window);
    if (!record)
        return false;
    // The style stores the opposite, so this is true when the window was enabled. WM_ENABLE is
    // sent only on a real change, after the style is updated.
    const bool was = !(record->style & WS_DISABLED);
    record->style = enable ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    if (was != enable) {
        m_compositor.invalidate(window, notErasing);
        m_queue.send(window, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return was;
}
