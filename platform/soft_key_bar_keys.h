#pragma once
// How the window system hands the two soft keys to the bar of the active window.
#include "platform/window.h"

constexpr bool isSoftKey(uint32_t key) { return key == VK_TSOFT1 || key == VK_TSOFT2; }

// True when the key was a soft key taken by the bar of `active` (its command, if the button shows,
// has been posted to the bar's owner); false when the key should reach the window as usual.
bool softKeyPressed(WindowHandle active, uint32_t key);
