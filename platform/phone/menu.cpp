/*
 * Keeps menus as records found by handle, and runs one popup menu at a time as a stack of windows.
 * createMenu turns a flat list of items with depths into linked records; trackPopupMenu then opens
 * the first popup and stays in a modal loop until the stack is empty or a window it needs is gone.
 * Keys and taps reach popupProcedure, which moves the highlight, opens or closes levels, or posts
 * the chosen command to the owner. The tracker pointer is set only while trackPopupMenu runs, and
 * the popup code checks it before use.
 */
#include "platform/phone/menu.h"

#include "platform/base/host.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/phone/shell_look.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct MenuItem {
    std::string text;
    uint32_t command = 0;
    uint32_t flags = 0;
    // Handle of the menu this item opens, a separate record in the same list; noMenu for an item
    // that is a plain command or a separator.
    MenuHandle popup = noMenu;
};

struct MenuRecord {
    MenuHandle handle = noMenu;
    // noMenu marks a top menu, the only kind destroyMenu accepts.
    MenuHandle parent = noMenu;
    std::vector<MenuItem> items;
};

std::vector<MenuRecord>& menus() {
    static std::vector<MenuRecord> all;
    return all;
}

// Only counts up, so destroying a menu does not free its handle for the next one.
MenuHandle nextHandle = 1;

// The pointer holds only until a menu is added or removed, because either can move the records.
// Look the menu up again after such a call.
MenuRecord* findMenu(MenuHandle menu) {
    for (MenuRecord& record : menus()) {
        if (record.handle == menu && menu != noMenu)
            return &record;
    }
    return nullptr;
}

// Builds the menu whose items start at `at` at `depth`, up to the first shallower item.
MenuHandle build(std::span<const MenuItemTemplate> items, size_t& at, int32_t depth, MenuHandle parent) {
    // Depths 0, 1, 1, 0 starting from handle 1 give menu 1 the first and last items, and menu 2,
    // opened by the first item, the two between. The shared position `at` lets the outer call go
    // on where the inner one stopped.
    MenuHandle handle = nextHandle++;
    menus().push_back({handle, parent, {}});
    while (at < items.size() && items[at].depth == depth) {
        const MenuItemTemplate& item = items[at++];
        // MF_POPUP is not taken from the template; it is set below, only when a deeper item
        // follows.
        MenuItem made{std::string(item.text), item.command, item.flags & (MF_GRAYED | MF_SEPARATOR), noMenu};
        if (at < items.size() && items[at].depth == depth + 1) {
            made.popup = build(items, at, depth + 1, handle);
            made.flags |= MF_POPUP;
        }
        // Looked up afresh, since building a submenu adds records and may have moved this one.
        findMenu(handle)->items.push_back(std::move(made));
    }
    return handle;
}

// The item with the command in the menu or its popups, depth first.
MenuItem* findItem(MenuHandle menu, uint32_t command) {
    MenuRecord* record = findMenu(menu);
    if (!record)
        return nullptr;
    for (MenuItem& item : record->items) {
        // An item that opens a popup is passed over even if its command matches, though its popup
        // is still searched. With duplicate commands the first in this order wins.
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.command == command)
            return &item;
        if (item.popup != noMenu) {
            if (MenuItem* inner = findItem(item.popup, command))
                return inner;
        }
    }
    return nullptr;
}

bool selectable(const MenuItem& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED)); }

// ---- Tracking: the open popups, each a window of its own, the first at the bottom.

constexpr std::string_view popupClass = "MenuPopup";
constexpr int32_t padding = 3;
constexpr int32_t separatorHeight = 7;
constexpr int32_t numberWidth = 13;
constexpr int32_t arrowWidth = 10;

struct Level {
    MenuHandle menu = noMenu;
    WindowHandle window = noWindow;
    // Index into the menu's items, separators counted; -1 when nothing is highlighted.
    int32_t highlight = -1;
};

struct Tracker {
    WindowHandle owner = noWindow;
    std::vector<Level> levels;
    // Set by choose before the popups close, so that trackPopupMenu can tell a choice from a
    // cancelled menu.
    bool chosen = false;
};

// Points at the local Tracker in trackPopupMenu, and also tells whether a menu is open.
Tracker* tracker = nullptr;

int32_t itemHeight() {
    Font* font = shellFont();
    return (font ? font->cellHeight() : 13) + 4;
}

int32_t heightOf(const MenuItem& item) { return (item.flags & MF_SEPARATOR) ? separatorHeight : itemHeight(); }

// The number shown before each item that is not a separator; 0 past nine.
int32_t numberOf(const MenuRecord& menu, size_t index) {
    // Counts the items up to and including this one, without separators: in item, separator, item
    // the last gets 2. A separator gets the count of the item before it, so callers rule
    // separators out themselves.
    int32_t number = 0;
    for (size_t i = 0; i <= index; ++i)
        number += !(menu.items[i].flags & MF_SEPARATOR);
    return number <= 9 ? number : 0;
}

Rect itemRect(const MenuRecord& menu, size_t index, int32_t width) {
    // Starts below the 1-pixel frame. With items 17 pixels high and a separator of 7, the third
    // row of item, separator, item runs from 25 to 42.
    int32_t top = 1;
    for (size_t i = 0; i < index; ++i)
        top += heightOf(menu.items[i]);
    return {1, top, width - 1, top + heightOf(menu.items[index])};
}

void paintPopup(WindowHandle window) {
    DrawingContext* context = beginPaint(window);
    const MenuRecord* menu = nullptr;
    int32_t highlight = -1;
    // The window finds its own level by handle. A popup that is no longer on the stack draws
    // nothing but still completes its beginPaint and endPaint pair.
    if (tracker) {
        for (const Level& level : tracker->levels) {
            if (level.window == window) {
                menu = findMenu(level.menu);
                highlight = level.highlight;
            }
        }
    }
    Font* font = shellFont();
    if (context && menu) {
        Rect client = clientRect(window);
        context->selectPen(Pen{shellLook::band});
        context->selectBrush(Brush{shellLook::background});
        context->rectangle(client);
        context->selectFont(font);
        context->setTransparentText(true);
        for (size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItem& item = menu->items[i];
            Rect row = itemRect(*menu, i, client.right);
            if (item.flags & MF_SEPARATOR) {
                int32_t middle = row.top + row.height() / 2;
                context->fillRect({row.left + padding, middle, row.right - padding, middle + 1},
                                  Brush{shellLook::frame});
                continue;
            }
            bool lit = static_cast<int32_t>(i) == highlight;
            if (lit)
                context->fillRect(row, Brush{shellLook::highlight});
            Colour colour = !selectable(item) ? shellLook::grayedText
                            : lit             ? shellLook::highlightText
                                              : shellLook::text;
            // The number that chooses an item is quieter than its text, so that "3 10" reads as item 3.
            context->setTextColour(lit || !selectable(item) ? colour : shellLook::frame);
            if (int32_t number = numberOf(*menu, i); number > 0) {
                const char digit[2] = {static_cast<char>('0' + number), 0};
                context->drawText(digit, {row.left + padding, row.top, row.left + padding + numberWidth, row.bottom},
                                  DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
            context->setTextColour(colour);
            Rect textArea{row.left + padding + numberWidth, row.top, row.right - arrowWidth, row.bottom};
            context->drawText(item.text, textArea, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
            if (item.popup != noMenu) {
                // A small triangle pointing right marks a popup.
                int32_t middle = row.top + row.height() / 2;
                // Four columns, 7, 5, 3 and 1 pixels high, each starting one pixel lower than the
                // last, taper to the point.
                for (int32_t k = 0; k < 4; ++k)
                    context->fillRect({row.right - 8 + k, middle - 3 + k, row.right - 7 + k, middle + 4 - k},
                                      Brush{colour});
            }
        }
        context->selectFont(nullptr);
    }
    endPaint(window, context);
}

// Keeps the first `depth` levels and closes the rest from the top down. Each level leaves the
// stack before its window is destroyed, so code run by that destruction does not find it. The
// capture then goes to the popup now on top, which must receive the next tap.
void closeFrom(size_t depth) {
    while (tracker && tracker->levels.size() > depth) {
        WindowHandle window = tracker->levels.back().window;
        tracker->levels.pop_back();
        destroyWindow(window);
    }
    if (tracker && !tracker->levels.empty())
        setCaptureWindow(tracker->levels.back().window);
}

void closeAll() { closeFrom(0); }

void choose(const MenuItem& item) {
    if (!tracker)
        return;
    tracker->chosen = true;
    // Owner and command are copied first, so nothing is read from the tracker or the item once the
    // popups have closed. The command is posted, so the owner does not run its handler inside this
    // call.
    WindowHandle owner = tracker->owner;
    uint32_t command = item.command;
    closeAll();
    postMessage(owner, WM_COMMAND, command, 0);
}

int32_t firstSelectable(const MenuRecord& menu) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        if (selectable(menu.items[i]))
            return static_cast<int32_t>(i);
    }
    // Every item is grayed or a separator, so the popup opens with no highlight.
    return -1;
}

bool openLevel(MenuHandle menu, Point anchor, const Rect* parent);

void openSubmenu(Level& level) {
    const MenuRecord* menu = findMenu(level.menu);
    if (!menu || level.highlight < 0)
        return;
    const MenuItem& item = menu->items[static_cast<size_t>(level.highlight)];
    Rect parent = windowRect(level.window);
    Rect row = itemRect(*menu, static_cast<size_t>(level.highlight), parent.width());
    // The submenu overlaps its parent by 6 pixels, and the 1 taken off the top makes up for its
    // own frame, which lines its first row up with this one. The level is not used after this
    // call, which may add to the stack that holds it.
    openLevel(item.popup, {parent.right - 6, parent.top + row.top - 1}, &parent);
}

void activateItem(size_t depth, int32_t index) {
    if (!tracker || depth >= tracker->levels.size())
        return;
    Level& level = tracker->levels[depth];
    const MenuRecord* menu = findMenu(level.menu);
    if (!menu || index < 0 || static_cast<size_t>(index) >= menu->items.size())
        return;
    const MenuItem& item = menu->items[static_cast<size_t>(index)];
    if (!selectable(item))
        return;
    // Removes only the levels above this one, so the reference to `level` stays good. Submenus
    // already open from another item go before a new one opens.
    closeFrom(depth + 1);
    // Must be set before openSubmenu, which takes the item to open from the highlight.
    level.highlight = index;
    invalidate(level.window, false);
    if (item.popup != noMenu)
        openSubmenu(level);
    else
        choose(item);
}

void moveHighlight(Level& level, int32_t step) {
    const MenuRecord* menu = findMenu(level.menu);
    if (!menu)
        return;
    auto count = static_cast<int32_t>(menu->items.size());
    int32_t at = level.highlight;
    for (int32_t tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: of 5 items, one step up from 0
        // gives 4 and one step down from 4 gives 0. With no highlight, down starts at the first
        // item and up at the last. The limit on tries ends the search when nothing is selectable.
        at = ((at < 0 ? (step > 0 ? -1 : 0) : at) + step + count) % count;
        if (selectable(menu->items[static_cast<size_t>(at)])) {
            level.highlight = at;
            invalidate(level.window, false);
            return;
        }
    }
}

void handleKey(WindowHandle window, uint32_t key) {
    // Only the top popup takes keys.
    if (!tracker || tracker->levels.empty() || tracker->levels.back().window != window)
        return;
    size_t depth = tracker->levels.size() - 1;
    Level& level = tracker->levels.back();
    const MenuRecord* menu = findMenu(level.menu);
    if (!menu)
        return;
    switch (key) {
    case VK_UP:
        moveHighlight(level, -1);
        return;
    case VK_DOWN:
        moveHighlight(level, 1);
        return;
    // Right acts just like Action, so on an item without a popup it chooses the command.
    case VK_RIGHT:
    case VK_TACTION:
    case VK_RETURN:
        activateItem(depth, level.highlight);
        return;
    case VK_LEFT:
    case VK_ESCAPE:
        // Closes this popup alone. At depth 0 that empties the stack, which ends the modal loop
        // with nothing chosen.
        closeFrom(depth);
        return;
    case VK_TSOFT1:
    case VK_TSOFT2:
        closeAll();
        return;
    default:
        break;
    }
    // Codes 0x61 to 0x69 count as digits too, 0x63 giving 3. A result of 0 must skip the search,
    // because numberOf returns 0 for items past the ninth and they would match.
    uint32_t digit = key >= '1' && key <= '9' ? key - '0' : key >= 0x61 && key <= 0x69 ? key - 0x60 : 0;
    for (size_t i = 0; digit != 0 && i < menu->items.size(); ++i) {
        if (!(menu->items[i].flags & MF_SEPARATOR) && numberOf(*menu, i) == static_cast<int32_t>(digit)) {
            activateItem(depth, static_cast<int32_t>(i));
            return;
        }
    }
}

void handleTap(WindowHandle window, int32_t lParam, bool down) {
    if (!tracker)
        return;
    Point local = unpackPoint(lParam);
    Rect from = windowRect(window);
    // The capturing popup also gets taps that fall outside it, so the point is made a screen
    // position and tried against each popup. A tap at -10 in a window whose left is 50 is at 40.
    Point at{local.x + from.left, local.y + from.top};
    // From the top down, so that where popups overlap the one in front gets the tap.
    for (size_t depth = tracker->levels.size(); depth-- > 0;) {
        Level& level = tracker->levels[depth];
        Rect rect = windowRect(level.window);
        if (!rect.contains(at))
            continue;
        const MenuRecord* menu = findMenu(level.menu);
        for (size_t i = 0; menu && i < menu->items.size(); ++i) {
            if (!itemRect(*menu, i, rect.width()).contains({at.x - rect.left, at.y - rect.top}))
                continue;
            // Pressing only moves the highlight and closes deeper popups; letting go activates the
            // item under the point, even if the press began on another.
            if (!down) {
                activateItem(depth, static_cast<int32_t>(i));
            } else if (selectable(menu->items[i])) {
                closeFrom(depth + 1);
                level.highlight = static_cast<int32_t>(i);
                invalidate(level.window, false);
            }
            return;
        }
        // On the frame, or below the last row: the tap is inside the menu, so it does nothing and
        // closes nothing.
        return;
    }
    // Only a press outside closes the menu; a release there is ignored.
    if (down)
        closeAll();
}

int32_t popupProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paintPopup(window);
        return 0;
    case WM_KEYDOWN:
        handleKey(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        handleTap(window, lParam, message == WM_LBUTTONDOWN);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// The first popup opens upward from `anchor`; a submenu opens beside its `parent` popup, to the right
// where it fits, else to the left, with its first row level with the row that opened it.
bool openLevel(MenuHandle menu, Point anchor, const Rect* parent) {
    if (!tracker || !findMenu(menu))
        return false;
    // The owner may gray items before the popup is measured and shown.
    sendMessage(tracker->owner, WM_INITMENUPOPUP, menu, static_cast<int32_t>(tracker->levels.size()));
    // Fetched after the message, because the owner's handler may create or destroy menus, or end
    // the tracking, while it runs.
    const MenuRecord* record = findMenu(menu);
    if (!tracker || !record || record->items.empty())
        return false;
    Font* font = shellFont();
    int32_t width = 60;
    // The frame's top and bottom lines, matching the offset of 1 where itemRect starts.
    int32_t height = 2;
    for (const MenuItem& item : record->items) {
        // Room for the number, the arrow, the padding and the frame comes on top of the text: 40
        // pixels of text need 40 + 6 + 13 + 10 + 2 = 71.
        int32_t text = font ? font->measure(item.text).width : 0;
        width = std::max(width, text + 2 * padding + numberWidth + arrowWidth + 2);
        height += heightOf(item);
    }
    width = std::min(width, screenWidth);
    height = std::min(height, mainScreenHeight);
    int32_t left = anchor.x;
    int32_t top = parent ? anchor.y : anchor.y - height;
    // An anchor in the right half of the screen becomes the popup's right edge instead of its
    // left.
    if (!parent && anchor.x >= screenWidth / 2)
        left = anchor.x - width;
    // The left side is used only if the popup fits there whole, with the same overlap of 6 pixels;
    // otherwise the clamp below pushes it back from the right edge.
    if (parent && left + width > screenWidth && parent->left + 6 - width >= 0)
        left = parent->left + 6 - width;
    // Everything stays on the main screen: a popup that would reach past an edge moves inward.
    left = std::clamp(left, 0, screenWidth - width);
    // The height was cut to the screen above, so the upper limit cannot fall below 0, which
    // std::clamp needs.
    top = std::clamp(top, 0, mainScreenHeight - height);
    registerClass({popupClass, popupProcedure, 0, Brush{shellLook::background}});
    WindowHandle window = createWindow(WS_EX_TOOLWINDOW, popupClass, "", WS_POPUP, left, top, width, height,
                                       tracker->owner);
    if (window == noWindow)
        return false;
    // On the stack before it is shown, since paintPopup looks there for the menu to draw.
    tracker->levels.push_back({menu, window, firstSelectable(*record)});
    showWindow(window, SW_SHOW);
    setCaptureWindow(window);
    return true;
}

} // namespace

MenuHandle createMenu(const MenuTemplate& menu) {
    if (menu.items.empty() || menu.items[0].depth != 0)
        return noMenu;
    // An item may be at most one level deeper than the one before it: 0, 1, 2, 0 passes and 0, 2
    // does not. Without this rule build would stop at the jump and drop the remaining items.
    for (size_t i = 1; i < menu.items.size(); ++i) {
        if (menu.items[i].depth < 0 || menu.items[i].depth > menu.items[i - 1].depth + 1)
            return noMenu;
    }
    size_t at = 0;
    return build(menu.items, at, 0, noMenu);
}

MenuHandle loadMenu(int32_t id) {
    const MenuTemplate* found = findMenuTemplate(id);
    return found ? createMenu(*found) : noMenu;
}

bool destroyMenu(MenuHandle menu) {
    MenuRecord* record = findMenu(menu);
    // A submenu is refused, because the item that opens it would keep a handle to nothing.
    if (!record || record->parent != noMenu)
        return false;
    std::vector<MenuHandle> going{menu};
    // The list grows while it is walked, taking in popups of popups, so it is read by index.
    // Records are removed only afterwards, in one pass, while no pointer into them is in use.
    for (size_t i = 0; i < going.size(); ++i) {
        if (MenuRecord* r = findMenu(going[i])) {
            for (const MenuItem& item : r->items) {
                if (item.popup != noMenu)
                    going.push_back(item.popup);
            }
        }
    }
    std::erase_if(menus(), [&](const MenuRecord& r) {
        return std::find(going.begin(), going.end(), r.handle) != going.end();
    });
    return true;
}

int32_t menuItemCount(MenuHandle menu) {
    const MenuRecord* record = findMenu(menu);
    return record ? static_cast<int32_t>(record->items.size()) : -1;
}

MenuHandle subMenu(MenuHandle menu, int32_t position) {
    const MenuRecord* record = findMenu(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return noMenu;
    return record->items[static_cast<size_t>(position)].popup;
}

// Returns the earlier MF_GRAYED bit, or -1 if no item has the command. Other bits in `flags` are
// ignored, and open popups are repainted to show the change.
int32_t enableMenuItem(MenuHandle menu, uint32_t command, uint32_t flags) {
    MenuItem* item = findItem(menu, command);
    if (!item)
        return -1;
    auto was = static_cast<int32_t>(item->flags & MF_GRAYED);
    item->flags = (item->flags & ~MF_GRAYED) | (flags & MF_GRAYED);
    if (tracker) {
        for (const Level& level : tracker->levels)
            invalidate(level.window, false);
    }
    return was;
}

int32_t menuItemState(MenuHandle menu, uint32_t command) {
    const MenuItem* item = findItem(menu, command);
    return item ? static_cast<int32_t>(item->flags) : -1;
}

// The view points into the menu's own storage and is good until the menu is destroyed. An unknown
// command gives an empty view.
std::string_view menuItemText(MenuHandle menu, uint32_t command) {
    const MenuItem* item = findItem(menu, command);
    return item ? std::string_view(item->text) : std::string_view();
}

bool trackPopupMenu(MenuHandle popup, WindowHandle owner, Point anchor) {
    // A second menu is refused while one is open, for instance from the owner's WM_INITMENUPOPUP
    // handler.
    if (tracker || !isWindow(owner) || !findMenu(popup))
        return false;
    Tracker tracking;
    tracking.owner = owner;
    // Room for eight levels keeps references to a Level good while submenus are added.
    tracking.levels.reserve(8);
    tracker = &tracking;
    if (!openLevel(popup, anchor, nullptr)) {
        closeAll();
        tracker = nullptr;
        return false;
    }
    // While a menu is open the soft keys are its own: they close it.
    const KeyFilter shell = setKeyFilter(nullptr);
    // Ends on a choice or a cancel, both of which empty the stack, and also when the owner or the
    // first popup is destroyed from elsewhere.
    runModalLoop(
        [&] { return !isWindow(owner) || tracking.levels.empty() || !isWindow(tracking.levels[0].window); });
    setKeyFilter(shell);
    // Popups can remain if the owner went away. This needs the tracker still set, and the pointer
    // must be cleared before the local Tracker it points to is gone.
    closeAll();
    setCaptureWindow(noWindow);
    tracker = nullptr;
    return tracking.chosen;
}
