#pragma once
#include "platform/graphics/pixel_view.h"

#include <memory>

// Pixels owned in memory, width x height, rows packed (stride = width). A null bitmap has no pixels;
// drawing into it or from it does nothing. Move-only.
class Bitmap {
public:
    // Sides beyond this are refused, so that width x height never overflows.
    static constexpr int32_t maxSide = 8192;

    Bitmap() = default;
    // Opaque black; null when a side is not positive, exceeds maxSide or memory runs out.
    Bitmap(int32_t width, int32_t height);

    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    bool isNull() const { return !m_pixels; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // A view of the pixels, writable although the bitmap is const: the view stays valid while the
    // bitmap lives and is not assigned to. Null for a null bitmap.
    PixelView view() const { return {m_pixels.get(), m_width, m_height, m_width}; }

private:
    std::unique_ptr<Pixel[]> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
