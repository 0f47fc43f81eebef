#pragma once
// The horizontal slider (TRACKBAR_CLASS), its range 0 to 100 until set, with tick marks along it
// (TBS_AUTOTICKS). Left and Right move the thumb one step, a tap moves it to the position under it;
// each move that changes the position, and every tap, tells the dialog WM_HSCROLL with the code and
// then TB_ENDTRACK. The position is kept within the range.
#include "platform/windows/window.h"

#include <cstdint>

int32_t sliderProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
