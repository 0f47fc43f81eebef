/*
 * Answers each menu call as if there were no menus: creating one gives noMenu, even when loadMenu
 * finds a template, and calls on a handle return false, zero, -1 or an empty text.
 */
#include "platform/menu.h"

MenuHandle createMenu(const MenuTemplate&) { return noMenu; }
MenuHandle loadMenu(int32_t id) {
    const MenuTemplate* found = findMenuTemplate(id);
    return found ? createMenu(*found) : noMenu;
}
bool destroyMenu(MenuHandle) { return false; }
bool isMenu(MenuHandle) { return false; }
int32_t menuItemCount(MenuHandle) { return 0; }
MenuHandle subMenu(MenuHandle, int32_t) { return noMenu; }
int32_t enableMenuItem(MenuHandle, uint32_t, uint32_t) { return -1; }
int32_t menuItemState(MenuHandle, uint32_t) { return -1; }
std::string_view menuItemText(MenuHandle, uint32_t) { return {}; }
bool trackPopupMenu(MenuHandle, WindowHandle, Point) { return false; }
