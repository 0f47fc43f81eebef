/*
 * Runs the bar window from creation to WM_DESTROY. A Bar record hangs on the window's extra value,
 * and barOf turns a handle back into it for painting, pressing and the public calls. A soft key
 * travels from softKeyFilter through a posted WM_PRESSBUTTON to press, while a tap reaches press
 * straight from WM_LBUTTONUP. From there either WM_COMMAND is posted to the owner or a popup opens
 * and is waited for. Setters change the record and invalidate the window, so the new look comes
 * with the next WM_PAINT.
 */
#include "platform/phone/soft_key_bar.h"

#include "platform/base/host.h"
#include "platform/base/resources.h"
#include "platform/graphics/drawing_context.h"
#include "platform/phone/shell_look.h"

#include <array>

namespace {

constexpr std::string_view barClass = "SoftKeyBar";
// Posted to the bar by a soft key, so that a drop-down opens from the loop rather than from inside
// the window system's input handling. wParam: the button's position.
constexpr uint32_t WM_PRESSBUTTON = WM_USER + 0x7F0;

struct Button {
    uint32_t command = 0;
    std::string text;
    uint8_t state = TBSTATE_ENABLED;
    uint8_t style = TBSTYLE_AUTOSIZE;
    int32_t subMenu = -1;
};

// Allocated by createSoftKeyBar and deleted in WM_DESTROY together with its menu. Only the first
// `count` buttons are in use.
struct Bar {
    std::array<Button, 2> buttons;
    int32_t count = 0;
    MenuHandle menu = noMenu;
    int32_t pressed = -1; // the button whose popup is open
};

// The class is checked first because another window's extra value is no Bar. Also null while a
// bar's extra value is 0, which is so again after WM_DESTROY.
Bar* barOf(WindowHandle bar) {
    if (windowClassName(bar) != barClass)
        return nullptr;
    return reinterpret_cast<Bar*>(windowExtra(bar));
}

// Searches from the left, so of two buttons sharing a command only the left one is found. The
// pointer is good only as long as the bar lives.
Button* buttonOf(WindowHandle bar, uint32_t command) {
    Bar* b = barOf(bar);
    if (!b)
        return nullptr;
    for (int32_t i = 0; i < b->count; ++i) {
        if (b->buttons[static_cast<size_t>(i)].command == command)
            return &b->buttons[static_cast<size_t>(i)];
    }
    return nullptr;
}

// Each button owns its half of the strip: the left label at the left edge, the right at the right.
Rect labelArea(const Rect& client, int32_t index) {
    // A strip 176 wide splits into 0 to 88 and 88 to 176; an odd width gives the spare pixel to
    // the right half.
    int32_t half = client.right / 2;
    return index == 0 ? Rect{0, 0, half, client.bottom} : Rect{half, 0, client.right, client.bottom};
}

void paint(WindowHandle window) {
    DrawingContext* context = beginPaint(window);
    Bar* bar = barOf(window);
    // Without a record nothing is drawn, but endPaint below still has to match beginPaint.
    if (context && bar) {
        Rect client = clientRect(window);
        context->fillRect(client, Brush{shellLook::band});
        context->fillRect({0, 0, client.right, 1}, Brush{shellLook::frame});
        context->selectFont(shellBoldFont());
        context->setTransparentText(true);
        for (int32_t i = 0; i < bar->count; ++i) {
            const Button& button = bar->buttons[static_cast<size_t>(i)];
            if (button.state & TBSTATE_HIDDEN)
                continue;
            Rect area = labelArea(client, i);
            // Starts at 1 to keep the frame line along the top visible.
            if (i == bar->pressed)
                context->fillRect({area.left, 1, area.right, area.bottom}, Brush{shellLook::highlight});
            bool enabled = (button.state & TBSTATE_ENABLED) != 0;
            context->setTextColour(enabled ? shellLook::bandText : shellLook::grayedText);
            // Five pixels of margin on each side: in a strip 176 wide the labels lie in 5 to 83
            // and 93 to 171.
            Rect place{area.left + 5, 1, area.right - 5, area.bottom};
            context->drawText(button.text, place, (i == 0 ? DT_LEFT : DT_RIGHT) | DT_SINGLELINE | DT_VCENTER);
        }
        context->selectFont(nullptr);
    }
    endPaint(window, context);
}

void press(WindowHandle window, int32_t index) {
    Bar* bar = barOf(window);
    // A posted press runs later than the key, so the bar and the button are checked as they are
    // now.
    if (!bar || index < 0 || index >= bar->count || !isWindowVisible(window))
        return;
    const Button& button = bar->buttons[static_cast<size_t>(index)];
    if ((button.state & TBSTATE_HIDDEN) || !(button.state & TBSTATE_ENABLED))
        return;
    WindowHandle owner = ownerOf(window);
    MenuHandle popup = subMenu(bar->menu, button.subMenu);
    // A drop-down with no popup at its position falls back to sending its command.
    if (!(button.style & TBSTYLE_DROPDOWN) || popup == noMenu) {
        postMessage(owner, WM_COMMAND, button.command, 0);
        return;
    }
    bar->pressed = index;
    invalidate(window, true);
    Rect strip = windowRect(window);
    trackPopupMenu(popup, owner, {index == 0 ? 0 : strip.right, strip.top});
    // The message loop ran inside trackPopupMenu and may have destroyed the bar, so the record is
    // looked up afresh; `bar` and `button` may dangle by now.
    if (Bar* still = barOf(window)) {
        still->pressed = -1;
        invalidate(window, true);
    }
}

int32_t barProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_PRESSBUTTON:
        press(window, static_cast<int32_t>(wParam));
        return 0;
    case WM_LBUTTONUP: {
        Point at = unpackPoint(lParam);
        Rect client = clientRect(window);
        for (int32_t i = 0; i < 2; ++i) {
            if (labelArea(client, i).contains(at))
                press(window, i);
        }
        return 0;
    }
    case WM_DESTROY:
        if (Bar* bar = barOf(window)) {
            destroyMenu(bar->menu);
            delete bar;
        }
        // Makes barOf return null for anything that still asks after the delete.
        setWindowExtra(window, 0);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

WindowHandle createSoftKeyBar(WindowHandle owner, std::span<const SoftKeyButton> buttons, MenuHandle menu) {
    // The menu belongs to this call from the start, so a refusal destroys it too and the caller
    // must not.
    if (!isWindow(owner) || buttons.size() > 2 || findSoftKeyBar(owner) != noWindow) {
        destroyMenu(menu);
        return noWindow;
    }
    registerClass({barClass, barProcedure, 0, Brush{shellLook::band}});
    WindowHandle bar = createWindow(WS_EX_NOACTIVATE, barClass, barClass, WS_VISIBLE, 0, mainScreenHeight,
                                    screenWidth, screenHeight - mainScreenHeight, owner);
    if (bar == noWindow) {
        destroyMenu(menu);
        return noWindow;
    }
    Bar* b = new Bar;
    b->menu = menu;
    for (const SoftKeyButton& button : buttons)
        b->buttons[static_cast<size_t>(b->count++)] = {button.command, std::string(button.text), button.state,
                                                       button.style, button.subMenu};
    // Until this is set barOf gives null and a paint would show no labels, hence the invalidate
    // after it.
    setWindowExtra(bar, reinterpret_cast<intptr_t>(b));
    invalidate(bar, true);
    return bar;
}

WindowHandle createSoftKeyBar(WindowHandle owner, const SoftKeyBarTemplate& bar) {
    std::array<SoftKeyButton, 2> buttons;
    size_t count = std::min(bar.buttons.size(), buttons.size());
    for (size_t i = 0; i < count; ++i) {
        const SoftKeyButtonTemplate& b = bar.buttons[i];
        buttons[i] = {b.command, loadString(b.textId), b.state, b.style, b.subMenu};
    }
    // Refused before loadMenu runs, so no menu is left without an owner.
    if (bar.buttons.size() > buttons.size())
        return noWindow;
    return createSoftKeyBar(owner, std::span(buttons.data(), count), bar.menuId != 0 ? loadMenu(bar.menuId) : noMenu);
}

WindowHandle createSoftKeyBar(WindowHandle owner, int32_t barId) {
    const SoftKeyBarTemplate* bar = findSoftKeyBarTemplate(barId);
    return bar ? createSoftKeyBar(owner, *bar) : noWindow;
}

WindowHandle findSoftKeyBar(WindowHandle owner) { return findOwnedWindow(owner, barClass); }

MenuHandle softKeyBarMenu(WindowHandle bar) {
    Bar* b = barOf(bar);
    return b ? b->menu : noMenu;
}

bool setSoftKeyButtonText(WindowHandle bar, uint32_t command, std::string_view text) {
    Button* button = buttonOf(bar, command);
    if (!button)
        return false;
    button->text = std::string(text);
    invalidate(bar, true);
    return true;
}

bool softKeyButtonText(WindowHandle bar, uint32_t command, std::string& text) {
    Button* button = buttonOf(bar, command);
    if (!button)
        return false;
    text = button->text;
    return true;
}

// A state is an unsigned byte, so -1 can't be mistaken for one.
int32_t softKeyButtonState(WindowHandle bar, uint32_t command) {
    Button* button = buttonOf(bar, command);
    return button ? button->state : -1;
}

bool setSoftKeyButtonState(WindowHandle bar, uint32_t command, uint8_t state) {
    Button* button = buttonOf(bar, command);
    if (!button)
        return false;
    button->state = state;
    invalidate(bar, true);
    return true;
}

// Replaces the whole state: a grayed button that is hidden and shown again comes back enabled.
bool setSoftKeyButtonHidden(WindowHandle bar, uint32_t command, bool hidden) {
    return setSoftKeyButtonState(bar, command, hidden ? TBSTATE_HIDDEN : TBSTATE_ENABLED);
}

bool isSoftKeyButtonHidden(WindowHandle bar, uint32_t command) {
    int32_t state = softKeyButtonState(bar, command);
    // The test for -1 is needed because -1 has every bit set and would pass for hidden.
    return state != -1 && (state & TBSTATE_HIDDEN) != 0;
}

bool softKeyFilter(const InputEvent& key) {
    const WindowHandle bar = findSoftKeyBar(topWindow());
    if (!isSoftKey(key.key) || !barOf(bar))
        return false;
    // Repeats and key releases press nothing but are still swallowed, so holding the key down
    // counts as one press.
    if (key.kind == InputEvent::Kind::KeyDown && !key.repeat)
        postMessage(bar, WM_PRESSBUTTON, key.key == VK_TSOFT1 ? 0 : 1, 0);
    return true;
}
