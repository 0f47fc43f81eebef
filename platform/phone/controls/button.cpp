/*
 * Draws and runs a push button or a check box from one ButtonState; the low four bits of the
 * window style tell which. Keys, a released tap and BM_CLICK all end in click, which toggles a
 * check box before telling the parent, so a parent that sends BM_GETCHECK while handling
 * BN_CLICKED reads the new state. State changes only invalidate the window; the drawing is done at
 * WM_PAINT.
 */
#include "platform/phone/controls/button.h"

#include "platform/graphics/drawing_context.h"
#include "platform/phone/controls/control.h"
#include "platform/phone/controls/control_painter.h"
#include "platform/phone/shell_look.h"

#include <algorithm>

namespace {

struct ButtonState {
    uint32_t check = BST_UNCHECKED;
    bool pressed = false; // held down by a tap
};

bool isCheckBox(WindowHandle window) { return (windowStyle(window) & 0x0F) == BS_AUTOCHECKBOX; }

void click(WindowHandle window, ButtonState& state) {
    // Stops keys, taps and BM_CLICK alike, so a disabled button neither toggles nor notifies.
    if (!isWindowEnabled(window))
        return;
    if (isCheckBox(window)) {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        invalidate(window, erasing);
    }
    // Stays last: the parent may destroy the window while handling this, which deletes `state`, so
    // nothing may read it afterwards.
    notifyParent(window, BN_CLICKED);
}

void paintCheckBox(ControlPainter& painter, WindowHandle window, const ButtonState& state) {
    DrawingContext& context = *painter.context();
    const Rect& client = painter.client();
    bool focused = painter.focused();
    if (focused)
        context.fillRect(client, Brush{shellLook::highlight});
    // At most 11 pixels square and centred in height: in a client 20 high the box runs from 4 to
    // 15.
    int32_t side = std::min(11, client.height());
    Rect box{1, (client.height() - side) / 2, 1 + side, (client.height() - side) / 2 + side};
    context.fillRect(box, Brush{shellLook::background});
    painter.frame(box, focused ? shellLook::band : shellLook::frame);
    if (state.check == BST_CHECKED) {
        // A tick: down from the left, then up to the right.
        Colour tick = isWindowEnabled(window) ? shellLook::text : shellLook::grayedText;
        // Seven columns, each two pixels high, given by their lower row within the box: the first
        // fills rows 4 and 5, the third 6 and 7, the last 2 and 3.
        constexpr int32_t rows[] = {5, 6, 7, 6, 5, 4, 3};
        for (int32_t i = 0; i < 7; ++i) {
            int32_t x = box.left + 2 + i;
            int32_t y = box.top + rows[i];
            context.fillRect({x, y - 1, x + 1, y + 1}, Brush{tick});
        }
    }
    if (focused)
        context.setTextColour(shellLook::highlightText);
    context.drawText(windowText(window), {box.right + 4, 0, client.right, client.bottom},
                     DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

void paintPushButton(ControlPainter& painter, WindowHandle window, const ButtonState& state) {
    DrawingContext& context = *painter.context();
    const Rect& client = painter.client();
    bool lit = painter.focused() || state.pressed;
    bool isDefault = (windowStyle(window) & 0x0F) == BS_DEFPUSHBUTTON;
    // Pressed wins over focused, so that a tap still shows on a button that already has the focus.
    Colour fill = state.pressed ? shellLook::frame : painter.focused() ? shellLook::highlight : shellLook::face;
    context.fillRect(client, Brush{fill});
    painter.frame(client, lit ? shellLook::band : shellLook::frame, isDefault ? 2 : 1);
    if (lit)
        context.setTextColour(shellLook::highlightText);
    context.drawText(windowText(window), client, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

void paint(WindowHandle window, const ButtonState& state) {
    ControlPainter painter(window);
    if (!painter.context())
        return;
    if (isCheckBox(window))
        paintCheckBox(painter, window, state);
    else
        paintPushButton(painter, window, state);
}

void setPressed(WindowHandle window, ButtonState& state, bool pressed) {
    state.pressed = pressed;
    invalidate(window, erasing);
}

int32_t handle(WindowHandle window, ButtonState& state, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON;
    case WM_KEYDOWN:
        // A held key repeats with KEY_PREVIOUSLY_DOWN set; ignoring the repeats makes one press
        // one click.
        if ((wParam == VK_TACTION || wParam == VK_RETURN) && !(static_cast<uint32_t>(lParam) & KEY_PREVIOUSLY_DOWN))
            click(window, state);
        return 0;
    case WM_LBUTTONDOWN:
        setPressed(window, state, true);
        return 0;
    case WM_LBUTTONUP:
        // Counts only when the tap also began here. The pressed look goes even if the release is
        // outside, and before click, which may end the window.
        if (state.pressed) {
            setPressed(window, state, false);
            if (clientRect(window).contains(unpackPoint(lParam)))
                click(window, state);
        }
        return 0;
    case BM_CLICK:
        click(window, state);
        return 0;
    case BM_GETCHECK:
        return static_cast<int32_t>(state.check);
    case BM_SETCHECK:
        // Any value but BST_CHECKED unchecks. Unlike a click, this sends no BN_CLICKED.
        state.check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        invalidate(window, erasing);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

int32_t buttonProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return controlProcedure<ButtonState, handle>(window, message, wParam, lParam);
}
