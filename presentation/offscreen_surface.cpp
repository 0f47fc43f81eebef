/*
 * Makes and gives up a picture together with the context that draws into it.
 */
#include "presentation/offscreen_surface.h"

void OffscreenSurface::create(int32_t width, int32_t height) {
    m_picture = Bitmap(width, height);
    m_drawing = DrawingContext();
    m_drawing.selectBitmap(&m_picture);
    m_made = true;
}

void OffscreenSurface::release() {
    // The context goes first because it holds the picture by address.
    m_drawing = DrawingContext();
    m_picture = Bitmap();
    m_made = false;
}
