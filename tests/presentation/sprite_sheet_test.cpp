/*
 * Checks that the sprite sheet is built once from its pictures, then loads a level picture only
 * when the level calls for another, and starts from nothing after a release. Loads are measured as
 * differences of a running counter, so earlier tests don't matter. Contents are checked by
 * comparing areas of the sheet with freshly loaded pictures.
 */
#include "presentation/sprite_sheet.h"

#include "platform/graphics/picture.h"
#include "tests/presentation/render_fixture.h"

#include <gtest/gtest.h>

namespace {

// How many pixels of the sheet's `area` differ from the picture's pixels from its top-left on.
int32_t differencesFrom(const SpriteSheet& sheet, const Rect& area, const Bitmap& picture) {
    // The sheet is read through its drawing context, so its pixels are first copied into a bitmap
    // whose view can be compared.
    Bitmap copy(SpriteSheet::width, SpriteSheet::height);
    DrawingContext copyContext;
    copyContext.selectBitmap(&copy);
    copyContext.copyBlock(0, 0, SpriteSheet::width, SpriteSheet::height, sheet.context(), 0, 0);
    return differingPixels(copy.view(), area, picture.view(), {0, 0});
}

TEST(SpriteSheet, HoldsTilesBannersAndTheLevelPictureInTheirAreas) {
    SpriteSheet sheet;
    const int64_t loadsBefore = picturesLoaded();
    EXPECT_TRUE(sheet.ensureSpriteSheet(9));
    EXPECT_EQ(picturesLoaded() - loadsBefore, 4);
    EXPECT_EQ(sheet.levelPictureId, 111);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::tileArea, loadBitmapResource(104)), 0);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::pausedBanner, loadPicture(119)), 0);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::gameOverBanner, loadPicture(118)), 0);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::levelPictureArea, loadPicture(111)), 0);

    // The count is taken anew because the comparisons above load pictures themselves.
    const int64_t loadsBuilt = picturesLoaded();
    // An existing sheet is left as it is, whatever the level: level 1 would call for 109, yet 111
    // stays.
    EXPECT_FALSE(sheet.ensureSpriteSheet(1));
    EXPECT_EQ(sheet.levelPictureId, 111);
    EXPECT_EQ(picturesLoaded(), loadsBuilt);
}

TEST(SpriteSheet, PictureWithRowsBeyondTheSheetShowsOnlyItsTop220Rows) {
    SpriteSheet sheet;
    sheet.ensureSpriteSheet(25);
    ASSERT_EQ(sheet.levelPictureId, 115);
    const Bitmap picture = loadPicture(115);
    ASSERT_EQ(picture.height(), 235);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::levelPictureArea, picture), 0);
}

TEST(SpriteSheet, ChoosesOnePictureForEveryFourLevelsAndLoadsOnlyAChange) {
    struct Rise {
        int32_t level;
        int32_t id;
        bool changed;
    };
    SpriteSheet sheet;
    // Without a built sheet there is nowhere to put a picture, so the call changes nothing and the
    // id stays 0.
    EXPECT_FALSE(sheet.chooseLevelBackground(5));
    EXPECT_EQ(sheet.levelPictureId, 0);
    sheet.ensureSpriteSheet(1);
    // The ids follow 109 + (level - 1) / 4, held between 109 and 117: level 32 gives 109 + 7 = 116
    // and level 33 gives 117. The rows run in order on one sheet, so `changed` is relative to the
    // row before. Level 0 changes the picture only because level 1000 left 117 there.
    const Rise rises[] = {
        {1, 109, false},  {4, 109, false},         {5, 110, true},         {6, 110, false},    {9, 111, true},
        {32, 116, true},  {33, 117, true},         {34, 117, false},       {1000, 117, false}, {0, 109, true},
        {-7, 109, false}, {INT32_MIN, 109, false}, {INT32_MAX, 117, true},
    };
    for (const Rise& rise : rises) {
        const int64_t loadsBefore = picturesLoaded();
        EXPECT_EQ(sheet.chooseLevelBackground(rise.level), rise.changed) << rise.level;
        EXPECT_EQ(sheet.levelPictureId, rise.id) << rise.level;
        EXPECT_EQ(picturesLoaded() - loadsBefore, rise.changed ? 1 : 0) << rise.level;
    }
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::levelPictureArea, loadPicture(117)), 0);
}

TEST(SpriteSheet, ReleaseForgetsEverythingAndTheNextBuildStartsAfresh) {
    SpriteSheet sheet;
    sheet.ensureSpriteSheet(5);
    sheet.releaseSpriteSheet();
    EXPECT_FALSE(sheet.exists());
    EXPECT_EQ(sheet.levelPictureId, 0);
    // A released sheet refuses a level as a new one does, and the next build loads all four
    // pictures again.
    EXPECT_FALSE(sheet.chooseLevelBackground(9));
    const int64_t loadsBefore = picturesLoaded();
    EXPECT_TRUE(sheet.ensureSpriteSheet(5));
    EXPECT_EQ(picturesLoaded() - loadsBefore, 4);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::levelPictureArea, loadPicture(110)), 0);
    EXPECT_EQ(differencesFrom(sheet, SpriteSheet::tileArea, loadBitmapResource(104)), 0);
}

} // namespace
