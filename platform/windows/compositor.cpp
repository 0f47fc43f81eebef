/*
 * Keeps a bitmap for each window at its slot in the window tree and builds the device screen by
 * copying those bitmaps over one another. Drawing goes through a lent context into the window's
 * bitmap, and giving the context back marks the area it touched. Marked areas gather in two
 * rectangles: one is emptied when framebuffer() composes, the other when presentIfChanged()
 * compares the result with what the host was last given. They are kept apart so that reading the
 * framebuffer between two presents does not lose the pending comparison.
 */
#include "platform/windows/compositor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// What a window with a hollow background shows before it first paints.
constexpr Colour paper{255, 255, 255};

} // namespace

Compositor::Compositor(const WindowTree& tree, Host& host)
    : m_tree(tree), m_host(host), m_framebuffer(screenWidth * screenHeight, Colour{}.toPixel()),
      m_shown(screenWidth * screenHeight, 0) {}

Compositor::WindowPixels* Compositor::pixelsOf(WindowHandle window) {
    const WindowRecord* record = m_tree.find(window);
    return record ? &m_windows[m_tree.slotOf(*record)] : nullptr;
}

// Replaces only the bitmap, so paint and erase requests already pending survive. It has to run
// when a window's size changes, because composeWindow copies rows by the window's rect.
void Compositor::resetPixels(const WindowRecord& record) {
    Bitmap pixels(record.rect.width(), record.rect.height());
    const PixelView view = pixels.view();
    const Brush& background = m_tree.classOf(record).background;
    const Pixel fill = (background.hollow ? paper : background.colour).toPixel();
    for (int32_t y = 0; y < view.height; ++y)
        std::fill_n(view.row(y), view.width, fill);
    m_windows[m_tree.slotOf(record)].pixels = std::move(pixels);
}

// Clears the requests along with the bitmap, so the next window at this slot inherits neither.
void Compositor::dropPixels(const WindowRecord& record) { m_windows[m_tree.slotOf(record)] = {}; }

void Compositor::invalidate(WindowHandle window, bool erase) {
    if (WindowPixels* pixels = pixelsOf(window)) {
        pixels->needsPaint = true;
        // A pending erase outlasts later requests that do not ask for one, until beginPaint serves
        // it.
        pixels->needsErase = pixels->needsErase || erase;
    }
}

bool Compositor::nextPaint(Message& message) {
    for (const WindowRecord& r : m_tree.topFirst()) {
        WindowPixels& pixels = m_windows[m_tree.slotOf(r)];
        // A window that is not shown is passed over with its request left set. Only needsPaint is
        // cleared here; a pending erase waits for beginPaint.
        if (pixels.needsPaint && m_tree.isShown(r)) {
            pixels.needsPaint = false;
            message = {r.handle, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

bool Compositor::takePaint(WindowHandle window) {
    const WindowRecord* record = m_tree.find(window);
    // The exchange comes last, so a hidden window's request is not used up.
    return record && m_tree.isShown(*record) && std::exchange(m_windows[m_tree.slotOf(*record)].needsPaint, false);
}

DrawingContext* Compositor::windowContext(WindowHandle window) {
    const WindowRecord* record = m_tree.find(window);
    if (!record)
        return nullptr;
    for (size_t i = 0; i < contextCapacity; ++i) {
        if (!m_contexts[i]) {
            m_contexts[i].emplace(m_windows[m_tree.slotOf(*record)].pixels.view(),
                                  Rect{0, 0, record->rect.width(), record->rect.height()});
            // The context records what it touched in the window's own pixels; screenAreaOf needs
            // this origin to move that area onto the screen.
            m_contextOrigins[i] = {record->rect.left, record->rect.top};
            return &*m_contexts[i];
        }
    }
    return nullptr;
}

DrawingContext* Compositor::beginPaint(WindowHandle window) {
    DrawingContext* context = windowContext(window);
    WindowPixels* pixels = pixelsOf(window);
    // With no context free both flags stay as they are, so a pending erase is left for a later
    // beginPaint.
    if (!context || !pixels)
        return context;
    pixels->needsPaint = false;
    if (pixels->needsErase) {
        pixels->needsErase = false;
        const WindowRecord& record = *m_tree.find(window);
        const Brush& brush = m_tree.classOf(record).background;
        if (!brush.hollow)
            context->fillRect({0, 0, record.rect.width(), record.rect.height()}, brush);
    }
    return context;
}

void Compositor::releaseContext(DrawingContext* context) {
    for (size_t i = 0; i < contextCapacity; ++i) {
        if (m_contexts[i] && &*m_contexts[i] == context) {
            // The touched area is read from the context, so it has to be marked before the reset.
            mayHaveChanged(screenAreaOf(i));
            m_contexts[i].reset();
        }
    }
}

// Rects are in screen pixels: for a window at (10, 30) and a clip starting at (25, 40), the copy
// begins in the bitmap's row 10 at pixel 15. Children are drawn over their parent and clipped to
// its visible area, so one that sticks out is cut at each level.
void Compositor::composeWindow(const WindowRecord& record, const Rect& clip) {
    Rect area = record.rect.intersected(clip);
    PixelView from = m_windows[m_tree.slotOf(record)].pixels.view();
    if (area.isEmpty() || from.isNull())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::memcpy(&m_framebuffer[static_cast<size_t>(y * screenWidth + area.left)],
                    from.row(y - record.rect.top) + (area.left - record.rect.left),
                    static_cast<size_t>(area.width()) * sizeof(Pixel));
    for (const WindowRecord& r : m_tree.backToFront()) {
        if (r.isChild() && r.owner == record.handle && r.visible && !r.destroying)
            composeWindow(r, area);
    }
}

void Compositor::mayHaveChanged(const Rect& area) {
    // Clipping to the screen keeps the framebuffer indices in compose within bounds.
    const Rect onScreen = area.intersected(wholeScreen);
    m_uncomposed = m_uncomposed.united(onScreen);
    m_unshown = m_unshown.united(onScreen);
}

void Compositor::compose(const Rect& area) {
    const WindowHandle top = m_tree.topWindow();
    if (!coversAll(area, top)) {
        for (int32_t y = area.top; y < area.bottom; ++y) {
            Pixel* row = &m_framebuffer[static_cast<size_t>(y) * screenWidth];
            std::fill(row + area.left, row + area.right, (y < mainScreenHeight ? Colour{} : m_stripColour).toPixel());
        }
    }
    for (const WindowRecord& r : m_tree.backToFront()) {
        if (!r.isChild() && m_tree.isComposed(r, top))
            composeWindow(r, area);
    }
}

// Judges only the bottommost composed top-level window, returning at the first one met. Two
// windows that cover the area only together give false, which costs just an extra fill.
bool Compositor::coversAll(const Rect& area, WindowHandle top) const {
    for (const WindowRecord& r : m_tree.backToFront()) {
        if (r.isChild() || !m_tree.isComposed(r, top))
            continue;
        const PixelView pixels = m_windows[m_tree.slotOf(r)].pixels.view();
        return r.rect.encloses(area) && pixels.width >= r.rect.width() && pixels.height >= r.rect.height();
    }
    return false;
}

Rect Compositor::screenAreaOf(size_t context) const {
    if (!m_contexts[context])
        return {};
    const Point origin = m_contextOrigins[context];
    return m_contexts[context]->touched().translated(origin.x, origin.y).intersected(wholeScreen);
}

Rect Compositor::areaOfContextsOut() const {
    Rect area;
    for (size_t i = 0; i < contextCapacity; ++i)
        area = area.united(screenAreaOf(i));
    return area;
}

PixelView Compositor::framebuffer() {
    // What a context still out draws goes on changing until it is given back.
    const Rect area = m_uncomposed.united(areaOfContextsOut());
    m_uncomposed = {};
    if (!area.isEmpty())
        compose(area);
    return {m_framebuffer.data(), screenWidth, screenHeight, screenWidth};
}

void Compositor::presentIfChanged() {
    const PixelView now = framebuffer();
    const Rect area = m_unshown.united(areaOfContextsOut());
    m_unshown = {};
    const Rect changed = copyDifferences({m_shown.data(), screenWidth, screenHeight, screenWidth}, now, area);
    if (!changed.isEmpty())
        m_host.showFramebuffer(m_shown, changed);
}
