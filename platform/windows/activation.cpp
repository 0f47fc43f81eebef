/*
 * Moves activation and keyboard focus between windows and tells them by message. activate and
 * setFocus both store the new m_active or m_focus before they send anything, so a handler that
 * asks during a send sees the new state. The remembered focus at each top-level window's slot
 * links the two: setFocus records it and activate restores it. bringToFront works through
 * activate, dropFocusWithin through setFocus.
 */
#include "platform/windows/activation.h"

#include "platform/windows/compositor.h"
#include "platform/windows/message_queue.h"

void Activation::activate(WindowHandle window) {
    if (window == m_active)
        return;
    WindowHandle previous = m_active;
    WindowHandle previousFocus = m_focus;
    // This must come before m_focus is overwritten. A focus outside the old window's tree is
    // stored as noWindow, so that window later gets the focus itself.
    if (const WindowRecord* old = m_tree.find(previous))
        rememberedFocus(*old) = m_tree.rootOf(previousFocus) == previous ? previousFocus : noWindow;
    WindowHandle focus = window;
    if (const WindowRecord* record = m_tree.find(window); record && rememberedFocus(*record) != noWindow) {
        const WindowRecord* remembered = m_tree.find(rememberedFocus(*record));
        // The remembered window may have been hidden or may belong elsewhere by now; the focus
        // then stays on the window being activated.
        if (remembered && m_tree.isShown(*remembered) && m_tree.rootOf(remembered->handle) == window)
            focus = remembered->handle;
    }
    m_active = window;
    m_focus = focus;
    if (m_tree.contains(previous))
        m_queue.send(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<int32_t>(window));
    if (m_tree.contains(previousFocus))
        m_queue.send(previousFocus, WM_KILLFOCUS, focus, 0);
    if (m_tree.contains(window)) {
        m_queue.send(window, WM_ACTIVATE, WA_ACTIVE, static_cast<int32_t>(previous));
        // A WM_ACTIVATE handler may have moved the focus by calling setFocus, which sends its own
        // WM_SETFOCUS. Sending it here as well would name a window that no longer has the focus.
        if (m_focus == focus && m_tree.contains(focus))
            m_queue.send(focus, WM_SETFOCUS, previousFocus, 0);
    }
}

WindowHandle Activation::setFocus(WindowHandle window) {
    WindowHandle previous = m_focus;
    if (window != noWindow && !m_tree.contains(window))
        return previous;
    WindowHandle root = m_tree.rootOf(window);
    // Recorded before the early return below, so a child of an inactive window is remembered
    // although the focus does not move.
    if (const WindowRecord* rootRecord = m_tree.find(root))
        rememberedFocus(*rootRecord) = window;
    if (window == previous || (window != noWindow && root != m_active))
        return previous;
    m_focus = window;
    if (m_tree.contains(previous))
        m_queue.send(previous, WM_KILLFOCUS, window, 0);
    if (m_tree.contains(window))
        m_queue.send(window, WM_SETFOCUS, previous, 0);
    return previous;
}

void Activation::dropFocusWithin(WindowHandle window) {
    // Climbs from the focus through its parents and ends at the first window that is not a child,
    // so an owned top-level window does not count as within its owner.
    for (const WindowRecord* r = m_tree.find(m_focus); r; r = r->isChild() ? m_tree.find(r->owner) : nullptr) {
        if (r->handle != window)
            continue;
        WindowHandle root = m_tree.rootOf(m_focus);
        const WindowRecord* rootRecord = m_tree.find(root);
        setFocus(root != window && rootRecord && !rootRecord->destroying && root == m_active ? root : noWindow);
        return;
    }
}

bool Activation::bringToFront(WindowHandle window) {
    WindowHandle root = m_tree.rootOf(window);
    if (root == noWindow)
        return false;
    m_tree.raiseWithOwned(root);
    m_compositor.windowsChanged();
    const WindowRecord* record = m_tree.find(root);
    // A window that a modal dialog disables gives the activation to the dialog above it.
    if (record && WindowTree::canActivate(*record))
        activate(root);
    else if (record && record->visible)
        activate(m_tree.topmostActivatable(noWindow));
    m_compositor.invalidate(root, notErasing);
    m_host.raiseWindow();
    return true;
}

void Activation::forget(const WindowRecord& record) {
    // The handle can be remembered at another window's slot, so the whole array is searched.
    for (WindowHandle& focus : m_focusChild) {
        if (focus == record.handle)
            focus = noWindow;
    }
    rememberedFocus(record) = noWindow;
}
