/*
 * Turns a position within a range into a pixel along the channel and back, and draws channel,
 * ticks and thumb from that. Keys and taps go through moveThumb, which stores the position and
 * then tells the parent. The TBM_ messages that set values use setPosition alone, so they send the
 * parent no WM_HSCROLL. Each change of range passes the position through setPosition again to
 * bring it back inside.
 */
#include "platform/phone/controls/slider.h"

#include "platform/graphics/drawing_context.h"
#include "platform/phone/controls/control.h"
#include "platform/phone/controls/control_painter.h"
#include "platform/phone/shell_look.h"

#include <algorithm>

namespace {

constexpr int32_t thumbWidth = 7;
// Leaves room for half the thumb at either end: at the minimum its centre is at 6 and it covers
// columns 3 to 9.
constexpr int32_t margin = 6;

struct SliderState {
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t position = 0;
};

int32_t spanOf(const Rect& client) { return client.width() - 2 * margin; }
int32_t rangeOf(const SliderState& state) { return state.maximum - state.minimum; }

int32_t positionAt(const SliderState& state, const Rect& client, int32_t x) {
    int32_t span = spanOf(client);
    int32_t range = rangeOf(state);
    // Guards the division below and gives an empty range its only sensible position.
    if (span <= 0 || range <= 0)
        return state.minimum;
    int32_t offset = std::clamp(x - margin, 0, span);
    // Half the span is added to round to the nearest position. With a span of 100 and a range of 0
    // to 10, x = 50 gives 490 / 100 = 4 and x = 51 gives 500 / 100 = 5.
    return state.minimum + (offset * range + span / 2) / span;
}

int32_t xOf(const SliderState& state, const Rect& client, int32_t position) {
    int32_t range = rangeOf(state);
    // Rounds down, yet the maximum lands exactly on margin + span. An empty range puts the thumb
    // at the left end.
    return margin + (range > 0 ? (position - state.minimum) * spanOf(client) / range : 0);
}

void paint(WindowHandle window, const SliderState& state) {
    ControlPainter painter(window);
    DrawingContext* context = painter.context();
    if (!context)
        return;
    const Rect& client = painter.client();
    bool focused = painter.focused();
    context->fillRect(client, Brush{shellLook::background});
    // Above the middle, to leave room for ticks. In a client 30 high the channel runs from 10 to
    // 14, the thumb from 5 to 19, and the ticks start at 20, clear of the thumb.
    int32_t channelTop = client.height() / 2 - 5;
    Rect channel{margin - 2, channelTop, client.right - margin + 2, channelTop + 4};
    context->fillRect(channel, Brush{shellLook::face});
    painter.frame(channel, shellLook::frame);
    if (windowStyle(window) & TBS_AUTOTICKS) {
        int32_t range = rangeOf(state);
        int32_t span = spanOf(client);
        int32_t step = 1;
        // Finds the smallest step that keeps ticks about three pixels apart or more: for a span of
        // 94 and a range of 100, step 3 gives 2 and step 4 gives 3, so every fourth position has a
        // tick.
        while (range > 0 && span * step / range < 3)
            ++step;
        for (int32_t p = state.minimum; range > 0 && p <= state.maximum; p += step) {
            int32_t x = xOf(state, client, p);
            // The last tick drawn is long even if the step misses the maximum: from 0 to 10 by 4,
            // that is the one at 8.
            bool end = p == state.minimum || p + step > state.maximum;
            context->fillRect({x, channel.bottom + 6, x + 1, channel.bottom + (end ? 11 : 9)},
                              Brush{shellLook::frame});
        }
    }
    int32_t x = xOf(state, client, state.position);
    Rect thumb{x - thumbWidth / 2, channelTop - 5, x - thumbWidth / 2 + thumbWidth, channel.bottom + 5};
    context->fillRect(thumb, Brush{focused ? shellLook::highlight : shellLook::face});
    painter.frame(thumb, focused ? shellLook::band : shellLook::frame);
}

void setPosition(WindowHandle window, SliderState& state, int32_t position) {
    // The two ends may be set one at a time, so the minimum can pass the maximum for a while.
    // std::clamp needs ordered bounds; the position then rests on the minimum.
    state.position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
    invalidate(window, erasing);
}

void moveThumb(WindowHandle window, SliderState& state, int32_t position, uint32_t code) {
    int32_t was = state.position;
    setPosition(window, state, position);
    // A key at the end of the range stays silent, but a tap is reported even where the thumb
    // already stands.
    if (state.position == was && code != TB_THUMBPOSITION)
        return;
    WindowHandle parent = ownerOf(window);
    auto self = static_cast<int32_t>(window);
    // Read before sending, as the parent may move or destroy the slider while handling the first
    // message; both then carry the same position.
    auto now = static_cast<uint32_t>(state.position);
    sendMessage(parent, WM_HSCROLL, makeWParam(code, now), self);
    sendMessage(parent, WM_HSCROLL, makeWParam(TB_ENDTRACK, now), self);
}

int32_t handle(WindowHandle window, SliderState& state, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_GETDLGCODE:
        // Up and Down stay the dialog's, to move between its controls.
        return wParam == VK_LEFT || wParam == VK_RIGHT ? DLGC_WANTARROWS : 0;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT)
            moveThumb(window, state, state.position - 1, TB_LINEUP);
        else if (wParam == VK_RIGHT)
            moveThumb(window, state, state.position + 1, TB_LINEDOWN);
        return 0;
    case WM_LBUTTONDOWN:
        // The thumb jumps to the tapped point and both messages go out at once, without waiting
        // for the release.
        moveThumb(window, state, positionAt(state, clientRect(window), unpackPoint(lParam).x), TB_THUMBPOSITION);
        return 0;
    case TBM_GETPOS:
        return state.position;
    case TBM_GETRANGEMIN:
        return state.minimum;
    case TBM_GETRANGEMAX:
        return state.maximum;
    case TBM_SETPOS:
        setPosition(window, state, lParam);
        return 0;
    case TBM_SETRANGE:
        // Both halves are signed 16-bit values: 0x0064FFF6 sets the range from -10 to 100.
        state.minimum = static_cast<int16_t>(lowWord(static_cast<uint32_t>(lParam)));
        state.maximum = static_cast<int16_t>(highWord(static_cast<uint32_t>(lParam)));
        setPosition(window, state, state.position);
        return 0;
    case TBM_SETRANGEMIN:
        state.minimum = lParam;
        setPosition(window, state, state.position);
        return 0;
    case TBM_SETRANGEMAX:
        state.maximum = lParam;
        setPosition(window, state, state.position);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

int32_t sliderProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return controlProcedure<SliderState, handle>(window, message, wParam, lParam);
}
