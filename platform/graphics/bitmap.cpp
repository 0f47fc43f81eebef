/*
 * Allocates a bitmap's pixels and moves them between owners. The sides are set only once the
 * pixels exist, so a null bitmap measures 0 x 0.
 */
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <new>
#include <utility>

Bitmap::Bitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The nothrow form returns null when memory runs out, which leaves the bitmap null instead of
    // throwing.
    m_pixels.reset(new (std::nothrow) Pixel[count]);
    if (!m_pixels)
        return;
    std::fill_n(m_pixels.get(), count, Colour{}.toPixel());
    m_width = width;
    m_height = height;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : m_pixels(std::move(other.m_pixels)), m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    // The old pixels are freed here, so views taken of them dangle from now on.
    m_pixels = std::move(other.m_pixels);
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    return *this;
}
