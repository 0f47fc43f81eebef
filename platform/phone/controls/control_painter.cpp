/*
 * Brackets one painting of a control: the constructor begins it and sets font and colours, the
 * destructor drops the font and ends it. Callers must test context() before drawing, since frame
 * uses it unchecked.
 */
#include "platform/phone/controls/control_painter.h"

#include "platform/graphics/drawing_context.h"
#include "platform/phone/shell_look.h"

ControlPainter::ControlPainter(WindowHandle control)
    : m_control(control), m_context(beginPaint(control)), m_client(clientRect(control)),
      m_focused(focusWindow() == control) {
    if (m_context) {
        m_context->selectFont(windowFont(control));
        m_context->setTransparentText(true);
        m_context->setTextColour(isWindowEnabled(control) ? shellLook::text : shellLook::grayedText);
    }
}

ControlPainter::~ControlPainter() {
    if (m_context)
        m_context->selectFont(nullptr);
    endPaint(m_control, m_context);
}

void ControlPainter::frame(const Rect& rect, Colour colour, int32_t thickness) {
    for (int32_t i = 0; i < thickness; ++i) {
        // Each ring lies one pixel further in. Right and bottom are exclusive: from 0 to 10 with
        // thickness 2, the sides fill columns 0, 1, 8 and 9.
        Rect edge{rect.left + i, rect.top + i, rect.right - i, rect.bottom - i};
        m_context->fillRect({edge.left, edge.top, edge.right, edge.top + 1}, Brush{colour});
        m_context->fillRect({edge.left, edge.bottom - 1, edge.right, edge.bottom}, Brush{colour});
        m_context->fillRect({edge.left, edge.top, edge.left + 1, edge.bottom}, Brush{colour});
        m_context->fillRect({edge.right - 1, edge.top, edge.right, edge.bottom}, Brush{colour});
    }
}
