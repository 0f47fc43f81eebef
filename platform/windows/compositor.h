#pragma once
// Every window's own pixels and its wish to be painted; the device screen made up from them bottom
// first, so that no window ever draws over one above it; and showing the host only what changed.
#include "platform/base/host.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/windows/window_tree.h"

#include <array>
#include <optional>
#include <vector>

class Compositor {
public:
    Compositor(const WindowTree& tree, Host& host);

    // Fresh pixels at the window's size in its class's background, as it shows before it paints.
    void resetPixels(const WindowRecord& record);
    void dropPixels(const WindowRecord& record);
    // Windows came, went, moved or changed places: the whole screen is composed and compared again.
    void windowsChanged() { mayHaveChanged(wholeScreen); }

    void invalidate(WindowHandle window, bool erase);
    // A WM_PAINT for the topmost shown window that asks for one. Each request is handed out once, so
    // that a window that never begins painting is not asked again and again.
    bool nextPaint(Message& message);
    // Takes the window's request, if it is shown and has one.
    bool takePaint(WindowHandle window);

    // Contexts draw into the window's pixels, in its client pixels; they are few, and null when none
    // is left or the window does not exist.
    DrawingContext* windowContext(WindowHandle window);
    // A window context, first filled with the class brush when an erasing invalidate asked for it.
    DrawingContext* beginPaint(WindowHandle window);
    void releaseContext(DrawingContext* context);

    // The device screen as the windows make it up.
    PixelView framebuffer();
    // Shows the part of the framebuffer that differs from what the host shows. Only what the windows
    // drew on since the last time, or what their changes uncovered, is compared.
    void presentIfChanged();
    void setStripColour(Colour colour) { m_stripColour = colour; }

private:
    struct WindowPixels {
        Bitmap pixels;
        bool needsPaint = false;
        bool needsErase = false;
    };
    static constexpr size_t contextCapacity = 8;
    static constexpr Rect wholeScreen{0, 0, screenWidth, screenHeight};

    WindowPixels* pixelsOf(WindowHandle window);
    void mayHaveChanged(const Rect& area);
    void compose(const Rect& area);
    // Whether the bottom window composed under `top` has pixels for all of the area, so that nothing
    // of the bare screen shows through there.
    bool coversAll(const Rect& area, WindowHandle top) const;
    void composeWindow(const WindowRecord& record, const Rect& clip);
    // What a context out has drawn on so far, on the screen.
    Rect screenAreaOf(size_t context) const;
    Rect areaOfContextsOut() const;

    const WindowTree& m_tree;
    Host& m_host;
    std::array<WindowPixels, windowCapacity> m_windows; // at each window's slot
    std::array<std::optional<DrawingContext>, contextCapacity> m_contexts;
    // Where each context's window lies on the screen; what is yet to be composed, and to be shown.
    std::array<Point, contextCapacity> m_contextOrigins{};
    Rect m_uncomposed = wholeScreen;
    Rect m_unshown = wholeScreen;
    std::vector<Pixel> m_framebuffer;
    std::vector<Pixel> m_shown;
    Colour m_stripColour;
};
