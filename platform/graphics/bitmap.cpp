#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <new>
#include <utility>

Bitmap::Bitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    pixels_.reset(new (std::nothrow) Pixel[count]);
    if (!pixels_)
        return;
    std::fill_n(pixels_.get(), count, Colour{}.toPixel());
    width_ = width;
    height_ = height;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : pixels_(std::move(other.pixels_)), width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    pixels_ = std::move(other.pixels_);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    return *this;
}
