/*
 * Handles focus, enabling and taps ahead of a control's own handler, and packs id and code into
 * the parent's WM_COMMAND.
 */
#include "platform/phone/controls/control.h"

bool commonControlMessage(WindowHandle control, uint32_t message) {
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        invalidate(control, erasing);
        return true;
    case WM_LBUTTONDOWN:
        if (windowStyle(control) & WS_TABSTOP)
            setFocus(control);
        // False even after taking the focus, as the control's own handler must still see the tap.
        return false;
    }
    return false;
}

void notifyParent(WindowHandle control, uint32_t code) {
    sendMessage(ownerOf(control), WM_COMMAND, makeWParam(static_cast<uint32_t>(childId(control)), code),
                static_cast<int32_t>(control));
}
