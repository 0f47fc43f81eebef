// Any bytes as a GIF and as a BMP picture: a bitmap of sides within bounds, or none, and every pixel
// of it readable.
#include "platform/graphics/picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(const Bitmap& bitmap) {
    if (bitmap.isNull())
        return;
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || bitmap.width() > Bitmap::maxSide ||
        bitmap.height() > Bitmap::maxSide) {
        std::fprintf(stderr, "picture_fuzz: a bitmap of %d x %d\n", bitmap.width(), bitmap.height());
        std::abort();
    }
    const PixelView view = bitmap.view();
    volatile Pixel sum = 0;
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x)
            sum = sum + view.row(y)[x];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    check(decodeGif(bytes));
    check(decodeBmp(bytes));
    return 0;
}
