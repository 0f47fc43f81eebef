/*
 * Enlarges a block of pixels row by row: scaleUp has widenBy stretch each source row once, through
 * a fixed-scale loop where there is one, and copies the result downwards.
 */
#include "platform/host/desktop/whole_scaler.h"

#include <cstddef>
#include <cstring>

namespace {

// A scale known when compiled lets the compiler unroll and vectorise the widening.
template <int32_t Scale>
void widen(const uint32_t* from, int32_t width, uint32_t* to) {
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t i = 0; i < Scale; ++i)
            to[x * Scale + i] = from[x];
    }
}

void widenBy(const uint32_t* from, int32_t width, int32_t scale, uint32_t* to) {
    switch (scale) {
    case 1:
        std::memcpy(to, from, static_cast<size_t>(width) * sizeof *to);
        break;
    case 2:
        widen<2>(from, width, to);
        break;
    case 3:
        widen<3>(from, width, to);
        break;
    case 4:
        widen<4>(from, width, to);
        break;
    default:
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t i = 0; i < scale; ++i)
                to[x * scale + i] = from[x];
        }
        break;
    }
}

} // namespace

void scaleUp(const uint32_t* from, int32_t fromPitch, int32_t width, int32_t height, int32_t scale, uint32_t* to,
             int32_t toPitch) {
    // Negative sizes must stop here, since the casts to size_t below would make them huge.
    if (width <= 0 || height <= 0 || scale <= 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * sizeof *to;
    for (int32_t y = 0; y < height; ++y) {
        // Source row y starts y * scale rows down: at scale 3 with a pitch of 1000, row 2 starts
        // at pixel 6000.
        uint32_t* first = to + static_cast<std::ptrdiff_t>(y) * scale * toPitch;
        widenBy(from + static_cast<std::ptrdiff_t>(y) * fromPitch, width, scale, first);
        // memcpy needs rows that don't overlap, so `toPitch` must be at least width * scale.
        for (int32_t copy = 1; copy < scale; ++copy)
            std::memcpy(first + static_cast<std::ptrdiff_t>(copy) * toPitch, first, rowBytes);
    }
}
