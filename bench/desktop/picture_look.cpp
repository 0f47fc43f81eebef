/*
 * Samples one window pixel for each picture pixel and accepts a small share of mismatches.
 */
#include "bench/desktop/picture_look.h"

#include "platform/graphics/drawing_context.h"
#include "platform/graphics/picture.h"

bool showsPicture(const WindowPicture& shown, int32_t id, int32_t left, int32_t top) {
    constexpr int32_t scale = 3;
    const Bitmap picture = loadPicture(id);
    const PixelView p = picture.view();
    if (picture.isNull() || (left + p.width) * scale > shown.width || (top + p.height) * scale > shown.height)
        return false;
    int64_t wrong = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            const Pixel want = p.row(y)[x];
            // Takes the middle of each 3 by 3 block: device column 2 is read at window column 7,
            // between 6 and 8.
            const size_t at = static_cast<size_t>((top + y) * scale + 1) * shown.width + (left + x) * scale + 1;
            wrong += want != DrawingContext::colourKey && (want & 0xFFFFFF) != (shown.pixels[at] & 0xFFFFFF);
        }
    }
    // Integer division: 100 pixels allow 5 mismatches, fewer than 20 allow none.
    return wrong <= int64_t{p.width} * p.height / 20;
}
