#include "platform/soft_key_bar.h"

#include "platform/host.h"
#include "platform/soft_key_bar_keys.h"

#include <array>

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
};

Bar* barOf(WindowHandle bar) {
    if (windowClassName(bar) != barClass)
        return nullptr;
    return reinterpret_cast<Bar*>(windowData(bar));
}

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

int32_t barProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (message == WM_DESTROY) {
        delete barOf(window);
        setWindowData(window, 0);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

WindowHandle createSoftKeyBar(WindowHandle owner, std::span<const SoftKeyButtonSpec> buttons) {
    if (!isWindow(owner) || buttons.size() > 2 || findSoftKeyBar(owner) != noWindow)
        return noWindow;
    registerClass({barClass, barProcedure, 0, {{0, 0, 0}}});
    WindowHandle bar = createWindow(WS_EX_NOACTIVATE, barClass, barClass, WS_VISIBLE, 0, mainScreenHeight,
                                    screenWidth, screenHeight - mainScreenHeight, owner);
    if (bar == noWindow)
        return noWindow;
    Bar* b = new Bar;
    for (const SoftKeyButtonSpec& spec : buttons)
        b->buttons[static_cast<size_t>(b->count++)] = {spec.command, std::string(spec.text), spec.hidden};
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

bool softKeyPressed(WindowHandle active, uint32_t key) {
    if (!isSoftKey(key))
        return false;
    WindowHandle bar = findSoftKeyBar(active);
    Bar* b = barOf(bar);
    if (!b)
        return false;
    size_t index = key == VK_TSOFT1 ? 0 : 1;
    if (static_cast<int32_t>(index) < b->count && !b->buttons[index].hidden)
        postMessage(active, WM_COMMAND, b->buttons[index].command, 0);
    return true;
}
