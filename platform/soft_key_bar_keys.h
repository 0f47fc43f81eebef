#pragma once
// How the window system hands the two soft keys to the bar of the active window.
#include "platform/window.h"

constexpr bool isSoftKey(uint32_t key) { return key == VK_TSOFT1 || key == VK_TSOFT2; }

// True when the key is a soft key and `active` has a soft-key bar: the bar then takes the key, and
// the window never sees it.
bool barTakesKey(WindowHandle active, uint32_t key);
// Posts the command of the key's button to the bar's owner, unless the button is hidden.
void pressSoftKey(WindowHandle active, uint32_t key);
