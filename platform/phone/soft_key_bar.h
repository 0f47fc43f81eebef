#pragma once
// The soft-key bar: a window in the strip under the main screen, (0, 220)-(176, 240), with the labels
// of the two soft keys. The strip shows only the bar of the window on top (none: it stays empty).
// The left (VK_TSOFT1) and right (VK_TSOFT2) soft keys, and taps on a label, press that button of
// the bar shown: a drop-down button opens its popup of the bar's menu, any other sends WM_COMMAND
// with its command to the bar's owner. A hidden or grayed (not enabled) button does nothing.
#include "platform/phone/menu.h"
#include "platform/phone/shell_resources.h"
#include "platform/windows/window.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct SoftKeyButton {
    uint32_t command = 0;
    std::string_view text;
    uint8_t state = TBSTATE_ENABLED;
    uint8_t style = TBSTYLE_AUTOSIZE;
    int32_t subMenu = -1; // for TBSTYLE_DROPDOWN: the popup's position in the bar's menu
};

// From the program's bar resource, with its menu resource. noWindow when the bar cannot be made
// (no such resource, the owner has a bar already).
WindowHandle createSoftKeyBar(WindowHandle owner, int32_t barId);
WindowHandle createSoftKeyBar(WindowHandle owner, const SoftKeyBarTemplate& bar);
// At most two buttons, left first; the bar takes `menu` over and destroys it with itself.
WindowHandle createSoftKeyBar(WindowHandle owner, std::span<const SoftKeyButton> buttons, MenuHandle menu = noMenu);
// noWindow when the window has no bar.
WindowHandle findSoftKeyBar(WindowHandle owner);
// The bar's menu, noMenu for none.
MenuHandle softKeyBarMenu(WindowHandle bar);

// Each fails (false, -1) for a bar or command that does not exist.
bool setSoftKeyButtonText(WindowHandle bar, uint32_t command, std::string_view text);
bool softKeyButtonText(WindowHandle bar, uint32_t command, std::string& text);
// TBSTATE_ENABLED and TBSTATE_HIDDEN.
int32_t softKeyButtonState(WindowHandle bar, uint32_t command);
bool setSoftKeyButtonState(WindowHandle bar, uint32_t command, uint8_t state);
// Hidden: the state TBSTATE_HIDDEN alone; shown: TBSTATE_ENABLED alone.
bool setSoftKeyButtonHidden(WindowHandle bar, uint32_t command, bool hidden);
bool isSoftKeyButtonHidden(WindowHandle bar, uint32_t command);

// The key filter of the phone shell: the soft keys go to the bar of the window on top (topWindow),
// a press pressing its button once the loop gets to it, and that window never sees them. Keys of
// a window without a bar, and every other key, pass.
bool softKeyFilter(const InputEvent& key);
