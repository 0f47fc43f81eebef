#pragma once
// Whether a window that shows the device screen three times as large from its top-left pixel shows the
// GIF resource `id` with its top-left at device pixel (`left`, `top`). Apart from Xlib, whose names
// clash with the platform's.
#include "tests/desktop/x_window.h"

bool showsPicture(const WindowPicture& shown, int32_t id, int32_t left, int32_t top);
