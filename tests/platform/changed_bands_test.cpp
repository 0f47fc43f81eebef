#include "platform/host/desktop/changed_bands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t pitch = 40;
constexpr int32_t rows = 30;

struct Pictures {
    explicit Pictures(int32_t pictureWidth = pitch, int32_t pictureHeight = rows)
        : width(pictureWidth), frame(static_cast<size_t>(pictureWidth) * pictureHeight, 1), shown(frame) {}
    int32_t width;
    std::vector<Pixel> frame;
    std::vector<Pixel> shown;
    void change(const Rect& r) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                frame[y * width + x] = 2;
    }
};

// Each case changes some blocks inside the area handed over: the bands must cover every changed
// pixel, stay inside the area, and leave the shown picture equal to the frame.
TEST(ChangedBands, CoverWhatDiffersAndKeepCloseToIt) {
    struct Case {
        const char* what;
        std::vector<Rect> changes;
        Rect area;
        std::vector<Rect> bands;
    };
    const Case cases[] = {
        {"nothing differs", {}, {0, 0, pitch, rows}, {}},
        {"one pixel", {{7, 9, 8, 10}}, {0, 0, pitch, rows}, {{7, 9, 8, 10}}},
        {"a block", {{3, 4, 9, 8}}, {0, 0, pitch, rows}, {{3, 4, 9, 8}}},
        {"two blocks far apart", {{0, 0, 30, 2}, {5, 20, 35, 22}}, {0, 0, pitch, rows},
         {{0, 0, 30, 2}, {5, 20, 35, 22}}},
        {"two blocks a row apart join", {{0, 0, 30, 2}, {5, 3, 35, 5}}, {0, 0, pitch, rows}, {{0, 0, 35, 5}}},
        {"a block far to one side starts a band", {{0, 0, 8, 10}, {30, 10, 38, 20}}, {0, 0, pitch, rows},
         {{0, 0, 8, 10}, {30, 10, 38, 20}}},
        {"outside the area is not looked at", {{0, 0, 5, 5}, {20, 20, 25, 25}}, {10, 10, 30, 30}, {{20, 20, 25, 25}}},
    };
    for (const Case& c : cases) {
        Pictures p;
        for (const Rect& r : c.changes)
            p.change(r);
        const ChangedBands bands = copyChangedBands(p.frame, p.shown, pitch, c.area);
        ASSERT_EQ(bands.count, c.bands.size()) << c.what;
        for (size_t i = 0; i < bands.count; ++i) {
            const Rect& r = bands.rects[i];
            EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int32_t>{c.bands[i].left, c.bands[i].top, c.bands[i].right, c.bands[i].bottom}))
                << c.what << ", band " << i;
        }
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < pitch; ++x) {
                const bool inArea = c.area.contains({x, y});
                EXPECT_EQ(p.shown[y * pitch + x], inArea ? p.frame[y * pitch + x] : 1)
                    << c.what << " at " << x << "," << y;
            }
    }
}

// Every other row changed, at one side and then the other of a wide picture, so that no two join by
// themselves: no more bands than there is room for, and together they still cover every change.
TEST(ChangedBands, BeyondTheirRoomRowsJoinTheLastBand) {
    constexpr int32_t width = 200;
    constexpr int32_t height = 100;
    Pictures p(width, height);
    const auto strip = [](int32_t y) { return y % 4 == 0 ? Rect{0, y, 10, y + 1} : Rect{180, y, 190, y + 1}; };
    for (int32_t y = 0; y < height; y += 2)
        p.change(strip(y));
    const ChangedBands bands = copyChangedBands(p.frame, p.shown, width, {0, 0, width, height});
    EXPECT_EQ(bands.count, ChangedBands::capacity);
    for (int32_t y = 0; y < height; y += 2) {
        const Rect r = strip(y);
        bool covered = false;
        for (const Rect& band : bands.view())
            covered = covered || band.encloses(r);
        EXPECT_TRUE(covered) << "row " << y;
    }
    EXPECT_EQ(p.shown, p.frame);
}

} // namespace
