/*
 * Widens each source row once by the whole factor, then copies the finished row down until the
 * factor is filled vertically too. scaleUp walks the rows and widenBy picks the widening loop for
 * the factor: a plain copy for 1, fixed loops for 2 to 4, a general loop above that. No state is
 * kept between calls. The blocks must not overlap, since rows are written with memcpy while later
 * source rows are still to be read.
 */
#include "platform/host/desktop/whole_scaler.h"

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A scale known when compiled lets the compiler unroll and vectorise the widening.
template <int32_t Scale>
void widen(const uint32_t* from, int32_t width, uint32_t* to) {
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t i = 0; i < Scale; ++i)
            to[x * Scale + i] = from[x];
    }
}

// The compiler leaves this one at two stores a pixel; three shuffles make four pixels twelve in three.
void widen3(const uint32_t* from, int32_t width, uint32_t* to) {
    int32_t x = 0;
#if defined(__SSE2__)
    // Whole groups of four only, so no load reads past the row: of 10 pixels, 8 go here and the
    // last 2 through widen<3> below.
    for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        __m128i* twelve = reinterpret_cast<__m128i*>(to + static_cast<ptrdiff_t>(x) * 3);
        // _MM_SHUFFLE names the highest lane first: pixels a b c d are stored as aaab, bbcc, cddd.
        _mm_storeu_si128(twelve, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128(twelve + 1, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128(twelve + 2, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2)));
    }
#endif
    widen<3>(from + x, width - x, to + static_cast<ptrdiff_t>(x) * 3);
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
        widen3(from, width, to);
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
    if (width <= 0 || height <= 0 || scale <= 0)
        return;
    // Covers the picture only, so target pixels between width * scale and toPitch stay untouched.
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * sizeof *to;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* first = to + static_cast<std::ptrdiff_t>(y) * scale * toPitch;
        widenBy(from + static_cast<std::ptrdiff_t>(y) * fromPitch, width, scale, first);
        for (int32_t copy = 1; copy < scale; ++copy)
            std::memcpy(first + static_cast<std::ptrdiff_t>(copy) * toPitch, first, rowBytes);
    }
}
