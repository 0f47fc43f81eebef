/*
 * Covers the life cycle of the back buffer: its drawing context comes and goes with create and
 * release, while the two fonts and their glyphs stay.
 */
#include "presentation/back_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(BackBuffer, IsMadeOnceWithTheNormalFontSelectedAndItsFontsOutliveIt) {
    BackBuffer backBuffer;
    EXPECT_EQ(backBuffer.context(), nullptr);
    ASSERT_TRUE(backBuffer.createBackBuffer());
    DrawingContext* context = backBuffer.context();
    ASSERT_NE(context, nullptr);
    // A second create reports false and leaves the first context in place, so pointers taken
    // earlier still hold.
    EXPECT_FALSE(backBuffer.createBackBuffer());
    EXPECT_EQ(backBuffer.context(), context);

    ASSERT_FALSE(backBuffer.normalFont.isNull());
    ASSERT_FALSE(backBuffer.boldFont.isNull());
    EXPECT_EQ(backBuffer.normalFont.cellHeight(), 14);
    EXPECT_EQ(backBuffer.boldFont.cellHeight(), 14);
    EXPECT_GT(backBuffer.boldFont.measure("Score 1234").width,
              backBuffer.normalFont.measure("Score 1234").width);
    EXPECT_EQ(context->textExtent("Level 7"), backBuffer.normalFont.measure("Level 7"));

    // The picture covers the whole screen and nothing more.
    context->fillRect({0, 0, 400, 400}, whiteBrush);
    // The probe is one pixel wider and taller than the 176 x 220 screen. Pixel (175, 219) is the
    // last one that may turn white; column 176 and row 220 must not.
    Bitmap probe(177, 221);
    DrawingContext probeContext;
    probeContext.selectBitmap(&probe);
    probeContext.copyBlock(0, 0, 177, 221, *context, 0, 0);
    EXPECT_EQ(probe.view().row(219)[175], whiteBrush.colour.toPixel());
    EXPECT_NE(probe.view().row(220)[175], whiteBrush.colour.toPixel());
    EXPECT_NE(probe.view().row(219)[176], whiteBrush.colour.toPixel());

    // Measuring first puts these glyphs in the count. The same word measured after a release and a
    // new create must add none.
    backBuffer.normalFont.measure("Zandrop");
    const int64_t glyphs = backBuffer.normalFont.rasterizations();
    backBuffer.releaseBackBuffer();
    EXPECT_EQ(backBuffer.context(), nullptr);
    ASSERT_TRUE(backBuffer.createBackBuffer());
    backBuffer.normalFont.measure("Zandrop");
    EXPECT_EQ(backBuffer.normalFont.rasterizations(), glyphs);
    EXPECT_EQ(backBuffer.context()->textExtent("Level 7"), backBuffer.normalFont.measure("Level 7"));
}

} // namespace
