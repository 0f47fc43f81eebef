#pragma once
// The base of the three full-window screens: the window and the back buffer's drawing context it
// draws into, the messages it answers, and the soft keys of its window.
#include "platform/base/geometry.h"
#include "platform/base/host.h"
#include "platform/graphics/drawing_context.h"
#include "platform/windows/window.h"
#include "platform/windows/window_surface.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The row after (step 1) or before (step -1) current in a list of count rows that wraps at both ends;
// from none (-1) the step back gives the last row and the step on the first.
constexpr int32_t wrappedRow(int32_t current, int32_t step, int32_t count) {
    const int32_t next = current + step;
    return next < 0 ? count - 1 : next >= count ? 0 : next;
}

class Screen {
public:
    virtual void getClientRect(Rect& rect);
    virtual int32_t handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) = 0;
    // Gives up what the screen holds only while it is shown.
    virtual void onDeactivate() = 0;
    virtual ~Screen() = default;

    // Soft-key buttons are named by their command. Without a soft-key bar these do nothing and
    // isSoftKeyVisible reports false.
    void setSoftKeyVisible(uint32_t command, bool visible);
    void setSoftKeyTextFromString(uint32_t command, int32_t stringId);
    void setSoftKeyText(uint32_t command, std::string_view text);
    // At most capacity - 1 bytes and a terminator, never splitting a character; empty without a bar.
    void getSoftKeyText(uint32_t command, char* buffer, size_t capacity);
    bool isSoftKeyVisible(uint32_t command);

    WindowHandle window = noWindow;
    DrawingContext* surface = nullptr;

protected:
    // Composes the whole screen in the surface, `compose` (surface, client rectangle) drawing it, and
    // copies it to target, or to the window's own surface. Nothing without either surface.
    template <typename Compose>
    void composeAndCopy(DrawingContext* target, Compose compose) {
        const WindowSurface out(window, target);
        if (!out.get() || !surface)
            return;
        Rect client;
        getClientRect(client);
        compose(*surface, client);
        out.get()->copyBlock(0, 0, screenWidth, mainScreenHeight, *surface, 0, 0);
    }
    // Answers WM_PAINT: the screen's `draw` into the paint surface.
    template <typename Drawn>
    void paint(void (Drawn::*draw)(DrawingContext* target)) {
        DrawingContext* paintSurface = beginPaint(window);
        (static_cast<Drawn*>(this)->*draw)(paintSurface);
        endPaint(window, paintSurface);
    }
};
