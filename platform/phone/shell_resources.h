#pragma once
// The program's resources that are tables rather than files: menus, soft-key bars and dialog
// templates, written in resources/definitions.cpp and looked up by type and id (a menu, a bar and a
// dialog may share an id with each other and with commands and strings). Texts are UTF-8.
#include "platform/base/messages.h"

#include <cstdint>
#include <span>
#include <string_view>

// A menu lists its items in order, each with its depth: an item followed by deeper ones is a popup
// holding them. The top level (depth 0) holds the menu's popups and top-level items.
struct MenuItemTemplate {
    int32_t depth = 0;
    std::string_view text; // a separator has none
    uint32_t command = 0;  // 0 for a popup or a separator
    uint32_t flags = 0;    // MF_GRAYED, MF_SEPARATOR
};

struct MenuTemplate {
    int32_t id = 0;
    std::span<const MenuItemTemplate> items;
};

struct SoftKeyButtonTemplate {
    uint32_t command = 0;
    int32_t textId = 0; // the string resource with the label
    uint8_t state = TBSTATE_ENABLED; // TBSTATE_ENABLED and TBSTATE_HIDDEN; without ENABLED it is grayed
    uint8_t style = TBSTYLE_AUTOSIZE; // TBSTYLE_DROPDOWN for a button that opens a popup of the menu
    int32_t subMenu = -1; // the popup's position in the bar's menu; -1 for none
};

struct SoftKeyBarTemplate {
    int32_t id = 0;
    int32_t menuId = 0; // the menu resource whose popups drop-down buttons open; 0 for none
    std::span<const SoftKeyButtonTemplate> buttons; // at most two, left first
};

// Positions and sizes are in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height down.
struct DialogItemTemplate {
    int32_t id = IDC_STATIC;
    std::string_view className; // WC_STATIC, WC_BUTTON, WC_EDIT, TRACKBAR_CLASS (controls.h)
    std::string_view text;      // an icon (SS_ICON) names its ICON resource as "#101"
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t style = 0; // WS_CHILD is implied
    uint32_t exStyle = 0;
};

struct DialogTemplate {
    int32_t id = 0;
    std::string_view title;
    int32_t width = 0;
    int32_t height = 0;
    std::string_view fontFace; // "MS Sans Serif"
    int32_t fontPoints = 8;
    uint32_t style = 0; // WS_POPUP | WS_CAPTION | DS_MODALFRAME ...
    uint32_t exStyle = 0;
    std::span<const DialogItemTemplate> items; // in tab order
};

// The tables, defined in resources/definitions.cpp.
extern const std::span<const MenuTemplate> menuTemplates;
extern const std::span<const SoftKeyBarTemplate> softKeyBarTemplates;
extern const std::span<const DialogTemplate> dialogTemplates;

// Null when the program has no such resource.
const MenuTemplate* findMenuTemplate(int32_t id);
const SoftKeyBarTemplate* findSoftKeyBarTemplate(int32_t id);
const DialogTemplate* findDialogTemplate(int32_t id);
