#include "platform/host/desktop/whole_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Blocks of every width the widening treats apart, cut out of a larger picture and put into a larger
// one, so that a row or column too many or a pitch taken for a width shows.
TEST(WholeScaler, EachPixelBecomesAScaleSquareAndNothingAroundTheBlockIsWritten) {
    struct Case {
        int32_t width, height, scale;
    };
    const Case cases[] = {{1, 1, 1}, {5, 3, 1}, {1, 1, 2}, {7, 4, 2}, {3, 5, 3}, {7, 2, 3}, {176, 2, 3},
                          {9, 2, 4}, {4, 3, 5}, {2, 2, 7}};
    constexpr int32_t margin = 2;
    constexpr uint32_t untouched = 0x12345678;
    for (const Case& c : cases) {
        const int32_t fromPitch = c.width + 3;
        std::vector<uint32_t> from(static_cast<size_t>(fromPitch) * (c.height + 1));
        for (size_t i = 0; i < from.size(); ++i)
            from[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        const int32_t toWidth = c.width * c.scale + 2 * margin;
        const int32_t toHeight = c.height * c.scale + 2 * margin;
        const int32_t toPitch = toWidth + 5;
        std::vector<uint32_t> to(static_cast<size_t>(toPitch) * toHeight, untouched);
        // The block starts a row and a column into the source.
        const uint32_t* source = from.data() + fromPitch + 1;
        scaleUp(source, fromPitch, c.width, c.height, c.scale, to.data() + margin * toPitch + margin, toPitch);
        int32_t wrong = 0;
        for (int32_t y = 0; y < toHeight; ++y) {
            for (int32_t x = 0; x < toPitch; ++x) {
                const int32_t sx = x - margin;
                const int32_t sy = y - margin;
                const bool inside = sx >= 0 && sy >= 0 && sx < c.width * c.scale && sy < c.height * c.scale;
                const uint32_t expected =
                    inside ? source[(sy / c.scale) * fromPitch + sx / c.scale] : untouched;
                wrong += to[static_cast<size_t>(y) * toPitch + x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " at scale " << c.scale;
    }
}

} // namespace
