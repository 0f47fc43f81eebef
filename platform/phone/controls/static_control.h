#pragma once
// The static control (WC_STATIC): text, left-aligned (SS_LEFT) or centred (SS_CENTER) and wrapped at
// words, framed with WS_BORDER; or, with SS_ICON, the ICON resource its text names as "#101", whose
// size it takes, keeping its top-left corner.
#include "platform/windows/window.h"

#include <cstdint>

int32_t staticProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
