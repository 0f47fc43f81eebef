/*
 * Turns each host event into posted messages, or into activation changes and notices sent at once.
 * What one event leaves behind steers later ones: m_held tracks keys, m_tapWindow ties a tap's
 * release to its press, and m_capture overrides the window under a tap. Losing the desktop focus
 * runs made-up key releases through handleKey, so they meet the same filter and targets as real
 * ones.
 */
#include "platform/windows/input_router.h"

#include "platform/windows/activation.h"
#include "platform/windows/app_buttons.h"
#include "platform/windows/message_queue.h"

namespace {

constexpr uint32_t MK_LBUTTON = 1;

} // namespace

void InputRouter::handle(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
        handleKey(event);
        return;
    case InputEvent::Kind::Character:
        if (m_activation.focus() != noWindow)
            m_queue.post(m_activation.focus(), WM_CHAR, event.character, 1);
        return;
    case InputEvent::Kind::TapDown:
    case InputEvent::Kind::TapUp:
        handleTap(event);
        return;
    case InputEvent::Kind::Close:
        // With no main window to ask, the close request ends the message loop through a quit
        // message.
        if (WindowHandle main = m_tree.mainWindow(); main != noWindow)
            m_queue.post(main, WM_CLOSE, 0, 0);
        else
            m_queue.postQuit(0);
        return;
    case InputEvent::Kind::PeerRaise:
        if (WindowHandle main = m_tree.mainWindow(); main != noWindow)
            m_activation.bringToFront(main);
        return;
    case InputEvent::Kind::FocusLost:
    case InputEvent::Kind::FocusGained:
        handleDesktopFocus(event.kind == InputEvent::Kind::FocusGained);
        return;
    }
}

void InputRouter::handleKey(const InputEvent& event) {
    const bool down = event.kind == InputEvent::Kind::KeyDown;
    // Recorded before the filter runs, so isKeyHeld stays right for keys the filter swallows. Keys
    // from 256 up are not tracked but are still delivered.
    if (event.key < m_held.size())
        m_held[event.key] = down;
    if (m_keyFilter && m_keyFilter(event))
        return;
    WindowHandle target = m_activation.focus();
    if (isAppButton(event.key)) {
        // A button held by a window that a modal dialog disables goes to the dialog.
        WindowHandle owner = m_appButtons.owner(event.key);
        // A button without an owner gets noWindow as target and posts nothing, rather than falling
        // to the focus window.
        target = owner == noWindow || m_tree.takesInput(owner) ? owner : target;
    }
    // The low bits hold a repeat count of 1. A first press gives just 1, a repeated one adds
    // KEY_PREVIOUSLY_DOWN, and a release carries both flags.
    const int32_t lParam = down ? 1 | (event.repeat ? KEY_PREVIOUSLY_DOWN : 0) : 1 | KEY_PREVIOUSLY_DOWN | KEY_RELEASED;
    if (target != noWindow)
        m_queue.post(target, down ? WM_KEYDOWN : WM_KEYUP, event.key, lParam);
}

void InputRouter::handleTap(const InputEvent& event) {
    const bool down = event.kind == InputEvent::Kind::TapDown;
    WindowHandle target = m_capture;
    if (target == noWindow && down) {
        target = m_tree.windowAt(event.position);
        if (!m_tree.takesInput(target))
            target = noWindow;
    } else if (target == noWindow) {
        // The release follows the press, even when the tap has since slid off that window.
        target = m_tapWindow;
    }
    m_tapWindow = down ? target : noWindow;
    if (target == noWindow)
        return;
    // A tap at (50, 60) on a window whose corner is (40, 40) arrives as (10, 20). A release left
    // of or above the window gives negative coordinates.
    const Rect rect = m_tree.rect(target);
    m_queue.post(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                 packPoint(event.position.x - rect.left, event.position.y - rect.top));
}

void InputRouter::handleDesktopFocus(bool gained) {
    // Keys let go of on another desktop window would never come up here.
    for (uint32_t key = 0; !gained && key < m_held.size(); ++key) {
        // handleKey clears the entry, so a second loss of focus releases nothing twice.
        if (m_held[key]) {
            InputEvent release{InputEvent::Kind::KeyUp};
            release.key = key;
            handleKey(release);
        }
    }
    // The desktop's focus decides whether the handheld's active window is really active.
    if (m_tree.contains(m_activation.active()))
        m_queue.send(m_activation.active(), WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
    // The focus is read again here because the WM_ACTIVATE handler may have moved it.
    if (m_tree.contains(m_activation.focus()))
        m_queue.send(m_activation.focus(), gained ? WM_SETFOCUS : WM_KILLFOCUS, noWindow, 0);
}

void InputRouter::forget(WindowHandle window) {
    if (m_tapWindow == window)
        m_tapWindow = noWindow;
    if (m_capture == window)
        m_capture = noWindow;
}
