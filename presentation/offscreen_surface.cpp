#include "presentation/offscreen_surface.h"

void OffscreenSurface::create(int32_t width, int32_t height) {
    picture = Bitmap(width, height);
    drawing = DrawingContext();
    drawing.selectBitmap(&picture);
    made = true;
}

void OffscreenSurface::release() {
    drawing = DrawingContext();
    picture = Bitmap();
    made = false;
}
