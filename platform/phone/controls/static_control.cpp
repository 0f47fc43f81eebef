/*
 * Fills a child window with wrapped text or a bitmap, chosen by the low bits of its style.
 * Messages reach handle together with a StaticState: creation puts the bitmap there and painting
 * reads it back. Text is not kept in that state but fetched from the window at each paint.
 */
#include "platform/phone/controls/static_control.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/picture.h"
#include "platform/phone/controls/control.h"
#include "platform/phone/controls/control_painter.h"
#include "platform/phone/shell_look.h"

#include <charconv>
#include <string_view>

namespace {

constexpr int32_t iconSize = 32;

struct StaticState {
    Bitmap icon;
};

// The low four bits form one number, so they are compared whole, not tested bit by bit.
bool isIcon(WindowHandle window) { return (windowStyle(window) & 0x0F) == SS_ICON; }

void loadIcon(WindowHandle window, StaticState& state) {
    std::string_view name = windowText(window);
    int32_t id = 0;
    // "#101" gives 101; without the '#', or with no digits after it, the id stays 0.
    if (name.starts_with('#'))
        std::from_chars(name.data() + 1, name.data() + name.size(), id);
    state.icon = loadIconResource(id, iconSize);
    if (state.icon.isNull())
        return;
    // The new place is relative to the owner: a control at 25 in an owner at 10 gets left 15, and
    // an icon 32 pixels wide then puts right at 47.
    Rect place = windowRect(window);
    Rect parent = windowRect(ownerOf(window));
    int32_t left = place.left - parent.left;
    int32_t top = place.top - parent.top;
    moveWindow(window, {left, top, left + state.icon.width(), top + state.icon.height()});
}

void paint(WindowHandle window, StaticState& state) {
    ControlPainter painter(window);
    DrawingContext* context = painter.context();
    if (!context)
        return;
    uint32_t style = windowStyle(window);
    if (isIcon(window)) {
        if (!state.icon.isNull()) {
            DrawingContext source;
            source.selectBitmap(&state.icon);
            context->copyBlockKeyed(0, 0, state.icon.width(), state.icon.height(), source, 0, 0);
        }
        return;
    }
    Rect text = painter.client();
    if (style & WS_BORDER) {
        painter.frame(painter.client(), shellLook::frame);
        // The 2 pixels on each side clear the frame; they are the 4 that fitStaticText adds to the
        // width of a bordered text.
        text = {2, 1, painter.client().right - 2, painter.client().bottom - 1};
    }
    uint32_t format = DT_WORDBREAK | ((style & 0x0F) == SS_CENTER ? DT_CENTER : DT_LEFT);
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    context->drawText(windowText(window), text, format);
}

int32_t handle(WindowHandle window, StaticState& state, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_CREATE:
        if (isIcon(window))
            loadIcon(window, state);
        return 0;
    case WM_PAINT:
        paint(window, state);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

int32_t staticProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return controlProcedure<StaticState, handle>(window, message, wParam, lParam);
}
