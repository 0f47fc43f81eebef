#pragma once
// The surface to draw a window on: the one given, or else the window's own, fetched here and given
// back when this ends.
#include "platform/windows/window.h"

class WindowSurface {
public:
    WindowSurface(WindowHandle window, DrawingContext* given)
        : m_owner(window), m_context(given ? given : windowContext(window)), m_borrowed(!given) {}
    ~WindowSurface() {
        if (m_borrowed && m_context)
            releaseWindowContext(m_owner, m_context);
    }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // Null when the window's own surface could not be had.
    DrawingContext* get() const { return m_context; }

private:
    WindowHandle m_owner;
    DrawingContext* m_context;
    bool m_borrowed;
};
