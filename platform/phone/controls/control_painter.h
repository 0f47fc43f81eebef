#pragma once
// Paints a control from beginPaint to endPaint: its font selected, text drawn transparent in the
// colour of an enabled or a disabled control.
#include "platform/base/geometry.h"
#include "platform/windows/window.h"

#include <cstdint>

class ControlPainter {
public:
    explicit ControlPainter(WindowHandle control);
    ~ControlPainter();
    ControlPainter(const ControlPainter&) = delete;
    ControlPainter& operator=(const ControlPainter&) = delete;

    // Null when the control cannot be painted now: then nothing is to be drawn.
    DrawingContext* context() const { return m_context; }
    // The client rectangle, at (0, 0).
    const Rect& client() const { return m_client; }
    bool focused() const { return m_focused; }
    // A frame `thickness` pixels wide along the inside of `rect`.
    void frame(const Rect& rect, Colour colour, int32_t thickness = 1);

private:
    WindowHandle m_control;
    DrawingContext* m_context;
    Rect m_client;
    bool m_focused;
};
