#pragma once
// Menus: popups of numbered items that open upward from the left soft key, worked with the phone's
// keys (Up and Down move, Right, Action or Return open or choose, Left or Back close one level,
// 1 to 9 choose by number) or with taps. Choosing an item closes every popup and posts WM_COMMAND
// with its command to the owner; before each popup opens the owner is sent WM_INITMENUPOPUP with the
// popup's handle in wParam.
#include "platform/base/geometry.h"
#include "platform/phone/shell_resources.h"
#include "platform/windows/window.h"

#include <cstdint>
#include <string_view>

// 0 is no menu. Every popup of a menu has a handle of its own. Handles are never reused in a run.
using MenuHandle = uint32_t;
constexpr MenuHandle noMenu = 0;

// noMenu for a template without items or with an item deeper than the one before it allows.
MenuHandle createMenu(const MenuTemplate& menu);
// The program's menu resource.
MenuHandle loadMenu(int32_t id);
// With all its popups; a handle of one of its popups is refused.
bool destroyMenu(MenuHandle menu);

int32_t menuItemCount(MenuHandle menu);
// The popup at that position of the menu; noMenu when that item opens none.
MenuHandle subMenu(MenuHandle menu, int32_t position);
// Grays (MF_GRAYED) or enables (MF_ENABLED) the first item with the command, searching the menu and
// all its popups. Returns the item's earlier state, MF_GRAYED or MF_ENABLED, or -1 when none has it.
int32_t enableMenuItem(MenuHandle menu, uint32_t command, uint32_t flags);
// MF_GRAYED, MF_SEPARATOR and MF_POPUP of the item with the command, or -1 when none has it.
int32_t menuItemState(MenuHandle menu, uint32_t command);
std::string_view menuItemText(MenuHandle menu, uint32_t command);

// Opens the popup with its bottom-left corner at `anchor` (screen pixels) and returns when every
// popup has closed, meanwhile running the message loop (the owner's timers and paint go on). True
// when an item was chosen; its WM_COMMAND is then waiting in the queue.
bool trackPopupMenu(MenuHandle popup, WindowHandle owner, Point anchor);
