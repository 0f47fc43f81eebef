#pragma once
// What every control shares: its own state in the window's class slot, the repaint when it gains or
// loses the focus or is enabled or disabled, the focus a tap gives a tab stop, and the WM_COMMAND
// it tells its dialog with.
#include "platform/windows/window.h"

#include <cstdint>

// The control's state, kept in its window's class slot from WM_CREATE to WM_DESTROY; null outside.
template <typename State>
State* controlState(WindowHandle control) {
    return reinterpret_cast<State*>(windowExtra(control));
}

// Focus, enabling and the tap that focuses; true when the message needs nothing more.
bool commonControlMessage(WindowHandle control, uint32_t message);

// The window procedure of a control: makes its State before WM_CREATE and deletes it after
// WM_DESTROY, does what every control does alike, and hands the rest, WM_CREATE included, to
// `handle` with the state.
template <typename State, int32_t (*handle)(WindowHandle, State&, uint32_t, uint32_t, int32_t)>
int32_t controlProcedure(WindowHandle control, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (message == WM_CREATE)
        setWindowExtra(control, reinterpret_cast<intptr_t>(new State));
    State* state = controlState<State>(control);
    if (message == WM_DESTROY) {
        delete state;
        setWindowExtra(control, 0);
        return 0;
    }
    if (!state)
        return defaultWindowProcedure(control, message, wParam, lParam);
    if (commonControlMessage(control, message))
        return 0;
    return handle(control, *state, message, wParam, lParam);
}

// Sends the control's parent WM_COMMAND with the control's id and the notification code.
void notifyParent(WindowHandle control, uint32_t code);
