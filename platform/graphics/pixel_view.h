#pragma once
#include "platform/base/geometry.h"

#include <cstddef>
#include <cstring>

// A view of pixels owned elsewhere (a bitmap or the device framebuffer). `stride` is in pixels.
struct PixelView {
    Pixel* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    constexpr bool isNull() const { return pixels == nullptr; }
    constexpr Rect bounds() const { return {0, 0, width, height}; }
    Pixel* row(int32_t y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Narrows [left, right) to the columns where two rows of pixels differ; false when none do.
inline bool narrowToDifference(const Pixel* a, const Pixel* b, int32_t& left, int32_t& right) {
    if (std::memcmp(a + left, b + left, static_cast<size_t>(right - left) * sizeof(Pixel)) == 0)
        return false;
    // Equal pixels are stepped over a run at a time, the last few one by one.
    constexpr int32_t run = 8;
    auto sameRun = [a, b](int32_t from) { return std::memcmp(a + from, b + from, run * sizeof(Pixel)) == 0; };
    while (right - left >= run && sameRun(left))
        left += run;
    while (a[left] == b[left])
        ++left;
    while (right - left >= run && sameRun(right - run))
        right -= run;
    while (a[right - 1] == b[right - 1])
        --right;
    return true;
}

// Copies into `area` of `to` the pixels of `from` at `area` moved by `shift`, writing only the span of
// each row that differs, and returns the bounds of what it wrote. `area` must lie inside both.
inline Rect copyDifferences(const PixelView& to, const PixelView& from, const Rect& area, Point shift = {}) {
    Rect changed;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        Pixel* target = to.row(y);
        const Pixel* source = from.row(y + shift.y) + shift.x;
        int32_t first = area.left;
        int32_t end = area.right;
        if (!narrowToDifference(target, source, first, end))
            continue;
        std::memmove(target + first, source + first, static_cast<size_t>(end - first) * sizeof(Pixel));
        changed = changed.united({first, y, end, y + 1});
    }
    return changed;
}
