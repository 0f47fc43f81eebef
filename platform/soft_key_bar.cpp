/*
 * Draws a strip of up to two labelled buttons as a window owned by another window, and turns soft
 * key presses into WM_COMMAND messages for that owner. The state of a bar is a heap object whose
 * address is kept in the window's data: createSoftKeyBar puts it there, barOf reads it back, and
 * WM_DESTROY frees it. Changing or hiding a label only alters that state and asks for a repaint;
 * paint draws from it later.
 */
#include "platform/soft_key_bar.h"

#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/host.h"
#include "platform/soft_key_bar_keys.h"

#include <array>
#include <memory>

namespace {

constexpr std::string_view barClass = "SoftKeyBar";

struct Button {
    uint32_t command = 0;
    std::string text;
    bool hidden = false;
};

struct Bar {
    std::array<Button, 2> buttons;
    int32_t count = 0;
    Font font{{"Tahoma", 14, 700}};
};

constexpr Colour barColour{24, 28, 40};
constexpr Colour lineColour{90, 100, 130};
constexpr Colour labelColour{255, 255, 255};

// The class is tested before the cast, since the data of another kind of window must not be read
// as a Bar.
Bar* barOf(WindowHandle bar) {
    if (windowClassName(bar) != barClass)
        return nullptr;
    return reinterpret_cast<Bar*>(windowData(bar));
}

// Only the first `count` buttons are searched, so an unused slot with its default command 0 is
// never found. When both buttons share a command, the left one is returned.
Button* buttonOf(WindowHandle bar, uint32_t command) {
    Bar* b = barOf(bar);
    if (!b)
        return nullptr;
    for (int32_t i = 0; i < b->count; ++i) {
        if (b->buttons[i].command == command)
            return &b->buttons[i];
    }
    return nullptr;
}

void paint(WindowHandle window) {
    DrawingContext* context = beginPaint(window);
    Bar* bar = barOf(window);
    if (context && bar) {
        Rect client = clientRect(window);
        context->fillRect(client, Brush{barColour});
        context->fillRect({0, 0, client.right, 1}, Brush{lineColour});
        context->selectFont(&bar->font);
        context->setTextColour(labelColour);
        context->setTransparentText(true);
        // The left label sits at the left edge, the right one at the right edge, each on its half.
        const uint32_t formats[] = {DT_LEFT, DT_RIGHT};
        for (int32_t i = 0; i < bar->count; ++i) {
            const Button& button = bar->buttons[static_cast<size_t>(i)];
            if (button.hidden)
                continue;
            int32_t half = client.right / 2;
            // For a client width of 176 the half is 88: the left label gets x from 4 to 88, the
            // right one from 88 to 172. Both start at y 1, below the line.
            Rect place = i == 0 ? Rect{4, 1, half, client.bottom} : Rect{half, 1, client.right - 4, client.bottom};
            context->drawText(button.text, place, formats[i] | DT_SINGLELINE | DT_VCENTER);
        }
        context->selectFont(nullptr);
    }
    endPaint(window, context);
}

int32_t barProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_DESTROY:
        delete barOf(window);
        // Cleared after the delete so that barOf gives null, not a freed Bar, to a call that still
        // reaches the window.
        setWindowData(window, 0);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

WindowHandle createSoftKeyBar(WindowHandle owner, std::span<const SoftKeyButton> buttons, MenuHandle) {
    // An owner has at most one bar, and more than two buttons would overrun the array in Bar.
    if (!isWindow(owner) || buttons.size() > 2 || findSoftKeyBar(owner) != noWindow)
        return noWindow;
    // Done for every bar; the window manager refuses a name it already has, and the first
    // registration stays in force.
    registerClass({barClass, barProcedure, 0, Brush{barColour}});
    WindowHandle bar = createWindow(WS_EX_NOACTIVATE, barClass, barClass, WS_VISIBLE, 0, mainScreenHeight,
                                    screenWidth, screenHeight - mainScreenHeight, owner);
    if (bar == noWindow)
        return noWindow;
    Bar* b = new Bar;
    for (const SoftKeyButton& spec : buttons)
        b->buttons[static_cast<size_t>(b->count++)] = {spec.command, std::string(spec.text), (spec.state & TBSTATE_HIDDEN) != 0};
    // Stored before the repaint is asked for, because paint draws nothing until it finds the Bar.
    setWindowData(bar, reinterpret_cast<intptr_t>(b));
    invalidate(bar, true);
    return bar;
}

WindowHandle findSoftKeyBar(WindowHandle owner) {
    return findOwnedWindow(owner, barClass);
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

bool setSoftKeyButtonHidden(WindowHandle bar, uint32_t command, bool hidden) {
    Button* button = buttonOf(bar, command);
    if (!button)
        return false;
    button->hidden = hidden;
    invalidate(bar, true);
    return true;
}

bool isSoftKeyButtonHidden(WindowHandle bar, uint32_t command) {
    Button* button = buttonOf(bar, command);
    return button && button->hidden;
}

// True even when the key's button is hidden or absent: the key is still kept from the window, and
// pressSoftKey then does nothing.
bool barTakesKey(WindowHandle active, uint32_t key) { return isSoftKey(key) && barOf(findSoftKeyBar(active)); }

void pressSoftKey(WindowHandle active, uint32_t key) {
    Bar* b = barOf(findSoftKeyBar(active));
    size_t index = key == VK_TSOFT1 ? 0 : 1;
    // With a single button, VK_TSOFT2 gives index 1, which is not below the count of 1, so nothing
    // is posted.
    if (b && isSoftKey(key) && static_cast<int32_t>(index) < b->count && !b->buttons[index].hidden)
        postMessage(active, WM_COMMAND, b->buttons[index].command, 0);
}

WindowHandle createSoftKeyBar(WindowHandle, int32_t) { return noWindow; }
WindowHandle createSoftKeyBar(WindowHandle, const SoftKeyBarTemplate&) { return noWindow; }
MenuHandle softKeyBarMenu(WindowHandle) { return noMenu; }
int32_t softKeyButtonState(WindowHandle, uint32_t) { return -1; }
bool setSoftKeyButtonState(WindowHandle, uint32_t, uint8_t) { return false; }
