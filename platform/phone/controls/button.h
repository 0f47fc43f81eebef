#pragma once
// The button (WC_BUTTON): a push button (BS_PUSHBUTTON, BS_DEFPUSHBUTTON with a thicker frame) or a
// check box that toggles itself (BS_AUTOCHECKBOX). Action or Return, a tap released on it, or
// BM_CLICK press it: a check box toggles, then either tells its dialog BN_CLICKED. BM_GETCHECK and
// BM_SETCHECK read and set the check box's state.
#include "platform/windows/window.h"

#include <cstdint>

int32_t buttonProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
