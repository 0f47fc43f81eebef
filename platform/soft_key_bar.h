#pragma once
// The soft-key bar: a window in the strip under the main screen, (0, 220)-(176, 240), showing the
// labels of the two soft keys. A press of the left (VK_TSOFT1) or right (VK_TSOFT2) soft key while
// the bar's owner is active sends WM_COMMAND with that button's command to the owner, unless the
// button is hidden.
#include "platform/window.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct SoftKeyButtonSpec {
    uint32_t command = 0;
    std::string_view text;
    bool hidden = false;
};

// At most two buttons, left first. noWindow when the bar cannot be made.
WindowHandle createSoftKeyBar(WindowHandle owner, std::span<const SoftKeyButtonSpec> buttons);
// noWindow when the window has no bar.
WindowHandle findSoftKeyBar(WindowHandle owner);

// Each fails (false) for a bar or command that does not exist.
bool setSoftKeyButtonText(WindowHandle bar, uint32_t command, std::string_view text);
bool softKeyButtonText(WindowHandle bar, uint32_t command, std::string& text);
bool setSoftKeyButtonHidden(WindowHandle bar, uint32_t command, bool hidden);
bool isSoftKeyButtonHidden(WindowHandle bar, uint32_t command);
