#pragma once
// Value types for positions, rectangles and colours. Units are pixels; (0, 0) is the top-left pixel.
#include <algorithm>
#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const Point&) const = default;
};

// The columns left to right - 1 and the rows top to bottom - 1: the right column and bottom row are
// not part of the rectangle.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // An empty rectangle lies in any; a non-empty one in none that is empty.
    constexpr bool encloses(const Rect& o) const {
        return o.isEmpty() || (!isEmpty() && o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom);
    }
    constexpr Rect translated(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr Rect intersected(const Rect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr Rect united(const Rect& o) const {
        if (o.isEmpty())
            return *this;
        if (isEmpty())
            return o;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A pixel is 0xFFRRGGBB: every pixel the platform writes is opaque.
using Pixel = uint32_t;

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr Pixel toPixel() const {
        return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
    }
    static constexpr Colour fromPixel(Pixel p) {
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
    }
    constexpr bool operator==(const Colour&) const = default;
};

constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }
