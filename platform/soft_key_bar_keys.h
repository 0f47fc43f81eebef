#pragma once
// How the window system hands the two soft keys to the bar of the window on top.
#include "platform/window.h"

constexpr bool isSoftKey(uint32_t key) { return key == VK_TSOFT1 || key == VK_TSOFT2; }

// True when the key is a soft key and `top` has a soft-key bar: the bar then takes the key, and
// the window never sees it.
bool barTakesKey(WindowHandle top, uint32_t key);
// Presses the key's button of that bar, once the loop gets to it.
void pressSoftKey(WindowHandle top, uint32_t key);
