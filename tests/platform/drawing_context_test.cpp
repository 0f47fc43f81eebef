/*
 * Checks drawing, copying and bitmap creation pixel by pixel on very small bitmaps. bitmapOf turns
 * a text picture into pixels and pictureOf turns pixels back into text, so a stray pixel outside
 * the intended shape fails a test just as a missing one does. Two tables of cases, one for figures
 * and one for copies, each run through one parameterised test that prepares fresh bitmaps and
 * contexts; the tests after them build their own. A context draws either into a bitmap selected
 * into it or into an area of a view, and tests of the latter also check the rectangle it reports
 * as touched.
 */
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Pictures are written one character per pixel, rows separated by '/'. A character c is the pixel
// 0xFF0000cc, so that pens and brushes can be given as characters too; 'M' is the colour key and
// '*' a pixel whose colour was inverted.
constexpr Colour ink(char c) {
    return {0, 0, static_cast<uint8_t>(c)};
}

// The inverse of characterOf for the characters the pictures use, except '*' and '?', which
// characterOf uses for results. An 'M' in a picture always becomes the key, so it cannot serve as
// an ordinary letter.
Pixel pixelOf(char c) {
    return c == 'M' ? DrawingContext::colourKey : ink(c).toPixel();
}

char characterOf(Pixel p) {
    if (p == DrawingContext::colourKey)
        return 'M';
    if ((p & 0xFFFFFF00u) == 0xFF000000u)
        return static_cast<char>(p & 0xFF);
    // Inverting the colour of '.', 0xFF00002E, gives 0xFFFFFFD1: the alpha stays and red and green
    // become FF. The low byte is dropped, so '*' tells that a pixel was inverted but not what it
    // was before.
    if ((p & 0xFFFFFF00u) == 0xFFFFFF00u)
        return '*';
    // A pixel of no known form still takes one character, so the columns stay aligned in a failure
    // message.
    return '?';
}

// Rows must all be as long as the first, which alone sets the width; nothing checks this.
Bitmap bitmapOf(std::string_view picture) {
    int32_t width = static_cast<int32_t>(picture.find('/') == std::string_view::npos ? picture.size()
                                                                                     : picture.find('/'));
    // Each row takes width + 1 characters with its '/', except the last, which has none; adding 1
    // to the size makes up for it. "ab/cd" has 5 characters and width 2, so (5 + 1) / 3 gives 2
    // rows, and 'd' is found at 1 * 3 + 1 = 4.
    int32_t height = static_cast<int32_t>((picture.size() + 1) / static_cast<size_t>(width + 1));
    Bitmap bitmap(width, height);
    PixelView s = bitmap.view();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            s.row(y)[x] = pixelOf(picture[static_cast<size_t>(y * (width + 1) + x)]);
    }
    return bitmap;
}

std::string pictureOf(const PixelView& s) {
    std::string out;
    for (int32_t y = 0; y < s.height; ++y) {
        if (y > 0)
            out += '/';
        for (int32_t x = 0; x < s.width; ++x)
            out += characterOf(s.row(y)[x]);
    }
    return out;
}

constexpr Brush grey{ink('o')};
constexpr Pen white{ink('#')};
// The flag makes the pen draw no outline at all; the colour beside it does not matter.
constexpr Pen nullPen{{}, true};

struct PrimitiveCase {
    const char* name;
    std::function<void(DrawingContext&)> draw;
    const char* expected;
};

class DrawingContextTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The pen and brush are selected before the case draws, so a case names only what it changes. The
// bitmap is declared before the context that points to it and so outlives it.
TEST_P(DrawingContextTest, DrawsExactlyTheseOnASixByFiveBitmap) {
    Bitmap bitmap = bitmapOf("....../....../....../....../......");
    DrawingContext context;
    context.selectBitmap(&bitmap);
    context.selectPen(white);
    context.selectBrush(grey);
    GetParam().draw(context);
    EXPECT_EQ(pictureOf(bitmap.view()), GetParam().expected);
}

// Rectangles leave out their right and bottom edges: {1, 1, 4, 3} fills columns 1 to 3 and rows 1
// to 2.
const PrimitiveCase primitiveCases[] = {
    {"Fill",
     [](DrawingContext& c) {
         c.fillRect({1, 1, 4, 3}, grey);
     },
     "....../.ooo../.ooo../....../......"},
    {"FillCutAtTheTopLeftEdges",
     [](DrawingContext& c) {
         c.fillRect({-3, -2, 2, 2}, grey);
     },
     "oo..../oo..../....../....../......"},
    {"FillCutAtTheBottomRightEdges",
     [](DrawingContext& c) {
         c.fillRect({4, 3, 60, 50}, grey);
     },
     "....../....../....../....oo/....oo"},
    {"FillEntirelyOutside",
     [](DrawingContext& c) {
         c.fillRect({6, 0, 9, 5}, grey);
     },
     "....../....../....../....../......"},
    {"FillInverted",
     [](DrawingContext& c) {
         // Right and bottom lie before left and top. Such a rectangle is empty; its sides are not
         // swapped.
         c.fillRect({4, 4, 1, 1}, grey);
     },
     "....../....../....../....../......"},
    {"FillHollow",
     [](DrawingContext& c) {
         c.fillRect({0, 0, 6, 5}, hollowBrush);
     },
     "....../....../....../....../......"},
    {"Rectangle",
     [](DrawingContext& c) {
         c.rectangle({0, 0, 6, 5});
     },
     "######/#oooo#/#oooo#/#oooo#/######"},
    {"RectangleHollow",
     [](DrawingContext& c) {
         c.selectBrush(hollowBrush);
         c.rectangle({1, 1, 5, 4});
     },
     "....../.####./.#..#./.####./......"},
    {"RectangleNullPen",
     [](DrawingContext& c) {
         c.selectPen(nullPen);
         // Without an outline the brush fills the whole rectangle, including the border the pen
         // would have taken.
         c.rectangle({1, 1, 4, 4});
     },
     "....../.ooo../.ooo../.ooo../......"},
    {"RectangleOneWide",
     [](DrawingContext& c) {
         c.rectangle({2, 0, 3, 5});
     },
     "..#.../..#.../..#.../..#.../..#..."},
    {"RectangleCut",
     [](DrawingContext& c) {
         // The outline is placed first and cut afterwards: its left and top sides lie at -1 and
         // vanish, while the right side stays in column 2 and the bottom in row 2. No new border
         // appears along the bitmap's edge.
         c.rectangle({-1, -1, 3, 3});
     },
     "oo#.../oo#.../###.../....../......"},
    {"RoundRect",
     [](DrawingContext& c) {
         c.roundRect({0, 0, 6, 5});
     },
     ".####./#oooo#/#oooo#/#oooo#/.####."},
    {"RoundRectHollow",
     [](DrawingContext& c) {
         c.selectBrush(hollowBrush);
         c.roundRect({0, 1, 4, 5});
     },
     "....../.##.../#..#../#..#../.##..."},
    {"RoundRectTooSmallToRound",
     [](DrawingContext& c) {
         // At two by two every pixel is a corner, so leaving the corners out would draw nothing;
         // they are kept instead.
         c.roundRect({1, 1, 3, 3});
     },
     "....../.##.../.##.../....../......"},
    {"Clip",
     [](DrawingContext& c) {
         c.setClip({2, 1, 9, 3});
         c.rectangle({0, 0, 6, 5});
     },
     "....../..ooo#/..ooo#/....../......"},
    {"ClipRemoved",
     [](DrawingContext& c) {
         c.setClip({2, 1, 9, 3});
         c.removeClip();
         c.fillRect({0, 0, 2, 5}, grey);
     },
     "oo..../oo..../oo..../oo..../oo...."},
    {"FocusRect",
     [](DrawingContext& c) {
         // Every other border pixel is inverted, counted from the rectangle's own corner: those
         // where column plus row is even. Row 1 therefore shows none, since its border pixels,
         // columns 0 and 4, give the odd sums 1 and 5.
         c.focusRect({0, 0, 5, 4});
     },
     "*.*.*./....../*...*./.*.*../......"},
    {"FocusRectOneHigh",
     [](DrawingContext& c) {
         // Top and bottom are the same row here and it must be inverted once, as a second pass
         // would undo the first. The pattern starts at the rectangle's corner (1, 2), although 1 +
         // 2 is odd on the bitmap.
         c.focusRect({1, 2, 6, 3});
     },
     "....../....../.*.*.*/....../......"},
    {"FocusRectClipped",
     [](DrawingContext& c) {
         c.setClip({0, 0, 6, 2});
         c.focusRect({1, 1, 6, 5});
     },
     "....../.*.*.*/....../....../......"},
};

INSTANTIATE_TEST_SUITE_P(Primitives, DrawingContextTest, ::testing::ValuesIn(primitiveCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DrawingContext, FocusRectDrawnTwiceRestoresThePixels) {
    // The list includes a rectangle one pixel wide, one that is one high and cut at both sides,
    // and one with no cut but a small middle: shapes where a border pixel could be visited twice.
    for (Rect rect : {Rect{0, 0, 5, 4}, Rect{1, 1, 2, 4}, Rect{-1, 2, 9, 3}, Rect{1, 1, 3, 3}}) {
        const char* picture = "abcdef/ghijkl/mnopqr/stuvwx/yz0123";
        Bitmap bitmap = bitmapOf(picture);
        DrawingContext context;
        context.selectBitmap(&bitmap);
        context.focusRect(rect);
        // Without this a focusRect that does nothing would pass the test.
        EXPECT_NE(pictureOf(bitmap.view()), picture);
        context.focusRect(rect);
        EXPECT_EQ(pictureOf(bitmap.view()), picture) << rect.left << "," << rect.top;
    }
}

// The calls before the first selectBitmap pass simply by returning, with the context even serving
// as its own source. The values returned afterwards also show what a new context starts with: no
// bitmap, no font, a black pen and a white brush.
TEST(DrawingContext, WithoutABitmapDrawsNothingAndSelectingReturnsThePreviousOne) {
    Bitmap first(2, 2), second(2, 2);
    Font* noFont = nullptr;
    DrawingContext context;
    context.fillRect({0, 0, 2, 2}, whiteBrush);
    context.rectangle({0, 0, 2, 2});
    context.focusRect({0, 0, 2, 2});
    context.copyBlock(0, 0, 2, 2, context, 0, 0);
    context.stretchBlock({0, 0, 2, 2}, context, {0, 0, 1, 1});
    context.drawText("x", {0, 0, 2, 2}, 0);
    EXPECT_EQ(context.selectBitmap(&first), nullptr);
    EXPECT_EQ(context.selectBitmap(&second), &first);
    EXPECT_EQ(context.selectFont(noFont), nullptr);
    EXPECT_EQ(context.selectPen(whitePen).colour, blackPen.colour);
    EXPECT_EQ(context.selectBrush(hollowBrush).colour, whiteBrush.colour);
}

struct CopyCase {
    const char* name;
    std::function<void(DrawingContext& to, const DrawingContext& from)> draw;
    const char* expected;
};

class CopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTest, CopiesExactlyTheseFromAFourByThreeSource) {
    Bitmap source = bitmapOf("abcd/eMgh/ijkM");
    Bitmap bitmap = bitmapOf("....../....../....../....../......");
    DrawingContext from, to;
    from.selectBitmap(&source);
    to.selectBitmap(&bitmap);
    GetParam().draw(to, from);
    EXPECT_EQ(pictureOf(bitmap.view()), GetParam().expected);
}

// copyBlock takes the target corner, the size, the source context and the source corner. Where the
// source has no pixel the target keeps its own: in CutAtTheSource the block starts at source row
// -1, so target row 0 stays as it was and "cd" lands in row 1.
const CopyCase copyCases[] = {
    {"Whole", [](DrawingContext& t, const DrawingContext& f) { t.copyBlock(1, 1, 4, 3, f, 0, 0); },
     "....../.abcd./.eMgh./.ijkM./......"},
    {"Part", [](DrawingContext& t, const DrawingContext& f) { t.copyBlock(0, 0, 2, 2, f, 1, 1); },
     "Mg..../jk..../....../....../......"},
    {"CutAtTheDestination",
     [](DrawingContext& t, const DrawingContext& f) { t.copyBlock(-2, 3, 4, 3, f, 0, 0); },
     "....../....../....../cd..../gh...."},
    {"CutAtTheSource", [](DrawingContext& t, const DrawingContext& f) { t.copyBlock(0, 0, 5, 5, f, 2, -1); },
     "....../cd..../gh..../kM..../......"},
    {"CutAtTheClip",
     [](DrawingContext& t, const DrawingContext& f) {
         t.setClip({2, 0, 3, 9});
         t.copyBlock(1, 1, 4, 3, f, 0, 0);
     },
     "....../..b.../..M.../..j.../......"},
    {"OnlyChanges",
     [](DrawingContext& t, const DrawingContext& f) {
         t.setClip({0, 0, 4, 9});
         // Target column 0 takes source column 1, and the block is wider than the source, so "bcd"
         // ends the row. A plain '.' elsewhere shows that nothing else was written; 'M' is copied
         // like any pixel here, unlike in the keyed copies.
         t.copyBlockChanges(-1, 1, 6, 3, f, 0, 0);
     },
     "....../bcd.../Mgh.../jkM.../......"},
    {"Keyed", [](DrawingContext& t, const DrawingContext& f) { t.copyBlockKeyed(1, 1, 4, 3, f, 0, 0); },
     "....../.abcd./.e.gh./.ijk../......"},
    {"KeyedCut", [](DrawingContext& t, const DrawingContext& f) { t.copyBlockKeyed(-1, 4, 4, 3, f, 0, 0); },
     "....../....../....../....../bcd..."},
    {"Stretched",
     [](DrawingContext& t, const DrawingContext& f) {
         t.stretchBlock({0, 0, 6, 2}, f, {0, 0, 3, 2});
     },
     "aabbcc/eeMMgg/....../....../......"},
    {"StretchedCutAtTheSource",
     [](DrawingContext& t, const DrawingContext& f) {
         // The source rectangle reaches past the 4 by 3 bitmap, but the scale still comes from its
         // full size, 4 columns over 6. Target columns 0 to 2 take source columns 2, 3 and 3;
         // column 3 would take source column 4, which does not exist, and stays untouched. Rows do
         // likewise: 1, 2, 2, then none.
         t.stretchBlock({0, 0, 6, 4}, f, {2, 1, 6, 4});
     },
     "ghh.../kMM.../kMM.../....../......"},
};

INSTANTIATE_TEST_SUITE_P(Copies, CopyTest, ::testing::ValuesIn(copyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DrawingContext, OverlappingCopiesWithinOneBitmapMoveTheOriginalPixels) {
    struct Case {
        Point to;
        const char* expected;
    };
    // The two directions need opposite orders. Moving down and right, copying row 0 first would
    // overwrite row 1 before it is read and repeat "abc" in each row below; moving up and left,
    // starting from the bottom would do the same harm.
    for (Case c : {Case{{1, 1}, "abcde/fabcj/kfgho/pklmt"}, Case{{0, 0}, "ghide/lmnij/qrsno/pqrst"}}) {
        Bitmap bitmap = bitmapOf("abcde/fghij/klmno/pqrst");
        DrawingContext context;
        context.selectBitmap(&bitmap);
        Point from = c.to.x == 0 ? Point{1, 1} : Point{0, 0};
        context.copyBlock(c.to.x, c.to.y, 3, 3, context, from.x, from.y);
        EXPECT_EQ(pictureOf(bitmap.view()), c.expected);
    }
}

TEST(DrawingContext, CopyingOnlyChangesTouchesTheBoundsOfThePixelsThatDiffered) {
    Bitmap source = bitmapOf("abcde/fghij/klmno/pqrst");
    Bitmap window = bitmapOf("abcde/fgXij/klmnY/pqrst");
    DrawingContext from;
    from.selectBitmap(&source);
    // The area starts at window column 1, so target column -1 below is window column 0 and the
    // source lines up with the window.
    DrawingContext to(window.view(), {1, 0, 5, 4});
    to.copyBlockChanges(-1, 0, 5, 4, from, 0, 0);
    EXPECT_EQ(pictureOf(window.view()), "abcde/fghij/klmno/pqrst");
    // The bounds join the changed pixels (2, 1) and (4, 2), and are given in the window's
    // coordinates; relative to the area they would begin at column 1.
    EXPECT_EQ(to.touched(), (Rect{2, 1, 5, 3}));
    DrawingContext again(window.view(), {0, 0, 5, 4});
    again.copyBlockChanges(0, 0, 5, 4, from, 0, 0);
    EXPECT_TRUE(again.touched().isEmpty());
}

// The spans start and end at, beside and across multiples of 8, and at both ends of the row, so a
// comparison that takes several pixels at a time must still report exact columns. Changing 15 to
// 16 must give {15, 1, 17, 2}; row 0 is equal and stays out.
TEST(DrawingContext, ChangesAnywhereInALongRowAreFoundToThePixel) {
    constexpr int32_t width = 40;
    // The changed span of the row's columns, first and last.
    const std::vector<std::pair<int32_t, int32_t>> spans = {{0, 0},  {0, 39}, {39, 39}, {7, 8},  {8, 8},
                                                            {9, 30}, {15, 16}, {16, 31}, {31, 32}, {5, 38}};
    for (const auto& [first, last] : spans) {
        Bitmap shown(width, 2);
        Bitmap next(width, 2);
        for (int32_t x = first; x <= last; ++x)
            next.view().row(1)[x] = rgb(9, 9, 9).toPixel();
        DrawingContext from;
        from.selectBitmap(&next);
        DrawingContext to(shown.view(), {0, 0, width, 2});
        to.copyBlockChanges(0, 0, width, 2, from, 0, 0);
        EXPECT_EQ(to.touched(), (Rect{first, 1, last + 1, 2})) << first << " to " << last;
        // One comparison covers both rows because a bitmap's rows follow each other without a gap.
        EXPECT_EQ(std::memcmp(shown.view().pixels, next.view().pixels, width * 2 * sizeof(Pixel)), 0);
    }
}

TEST(DrawingContext, CopiesTouchOnlyThePixelsTheyWrite) {
    Bitmap source = bitmapOf("ab/cd");
    DrawingContext from;
    from.selectBitmap(&source);
    Bitmap window = bitmapOf("...../...../.....");
    DrawingContext to(window.view(), {1, 0, 5, 3});
    // Of the 4 by 3 block only source pixel (1, 1), 'd', exists. It lands at the area's corner,
    // window pixel (1, 0), and the touched rectangle is that one pixel, not the size asked for.
    to.copyBlock(0, 0, 4, 3, from, 1, 1);
    // Lies wholly outside the source, so it must neither write nor widen what was touched before.
    to.copyBlockKeyed(2, 1, 2, 2, from, 5, 5);
    EXPECT_EQ(pictureOf(window.view()), ".d.../...../.....");
    EXPECT_EQ(to.touched(), (Rect{1, 0, 2, 1}));
}

// Every source pixel of an 8 x 8 tile is distinct: red and green give its column and row.
Bitmap numberedTile() {
    Bitmap tile(8, 8);
    for (int32_t y = 0; y < 8; ++y) {
        // Blue is 1 so that even the tile's pixel (0, 0) differs from the black of an untouched
        // canvas.
        for (int32_t x = 0; x < 8; ++x)
            tile.view().row(y)[x] = Colour{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 1}.toPixel();
    }
    return tile;
}

// Pixel i of a side takes source index (2 * i + 1) * 8 / (2 * side), rounded down. For side 3 that
// is 8 / 6, 24 / 6 and 40 / 6, so 1, 4 and 6. The same list serves columns and rows because the
// target is square.
TEST(DrawingContext, StretchTakesTheSourcePixelNearestEachPixelCentre) {
    struct Case {
        int32_t side;
        std::vector<int32_t> taken;
    };
    const Case cases[] = {
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {7, {0, 1, 2, 4, 5, 6, 7}},
        {6, {0, 2, 3, 4, 6, 7}},
        {5, {0, 2, 4, 5, 7}},
        {4, {1, 3, 5, 7}},
        {3, {1, 4, 6}},
        {2, {2, 6}},
        {1, {4}},
        {16, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}},
    };
    Bitmap tile = numberedTile();
    DrawingContext sheet;
    sheet.selectBitmap(&tile);
    for (const Case& c : cases) {
        Bitmap canvas(20, 20);
        DrawingContext context;
        context.selectBitmap(&canvas);
        context.stretchBlock({2, 3, 2 + c.side, 3 + c.side}, sheet, {0, 0, 8, 8});
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                Pixel p = canvas.view().row(y)[x];
                // Also guards the lookups below: outside the square, x - 2 or y - 3 would be no
                // valid index into the list.
                bool inside = x >= 2 && x < 2 + c.side && y >= 3 && y < 3 + c.side;
                Pixel expected = inside ? Colour{static_cast<uint8_t>(c.taken[static_cast<size_t>(x - 2)]),
                                                 static_cast<uint8_t>(c.taken[static_cast<size_t>(y - 3)]), 1}
                                              .toPixel()
                                        : Colour{}.toPixel();
                ASSERT_EQ(p, expected) << "side " << c.side << " at " << x << "," << y;
            }
        }
    }
}

TEST(DrawingContext, AStretchCutAtTheDestinationKeepsItsMapping) {
    Bitmap tile = numberedTile();
    Bitmap whole(12, 12), cut(12, 12);
    DrawingContext sheet, wholeContext, cutContext;
    sheet.selectBitmap(&tile);
    wholeContext.selectBitmap(&whole);
    cutContext.selectBitmap(&cut);
    wholeContext.stretchBlock({1, 1, 6, 6}, sheet, {0, 0, 8, 8});
    // Cuts two columns and one row off the target. Column 3 must still take source column 4, as in
    // the whole stretch; a mapping restarted at the clip would take column 0.
    cutContext.setClip({3, 2, 12, 4});
    cutContext.stretchBlock({1, 1, 6, 6}, sheet, {0, 0, 8, 8});
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            bool kept = x >= 3 && y >= 2 && y < 4;
            EXPECT_EQ(cut.view().row(y)[x], kept ? whole.view().row(y)[x] : Colour{}.toPixel());
        }
    }
}

TEST(DrawingContext, AnAreaContextDrawsRelativeToItsAreaAndOnlyInsideIt) {
    struct Case {
        const char* name;
        Rect area;
        std::function<void(DrawingContext&)> draw;
        const char* expected;
    };
    Bitmap source = bitmapOf("ab/cd");
    DrawingContext sourceContext;
    sourceContext.selectBitmap(&source);
    // Areas are given in the screen's coordinates, while everything drawn, clips included, counts
    // from the area's corner. The clip {1, 1, 3, 2} in an area starting at (1, 0) thus covers
    // screen columns 2 and 3 of row 1.
    const Case cases[] = {
        {"FillIsCutToTheArea",
         {2, 1, 5, 3},
         [](DrawingContext& c) {
             c.fillRect({-9, -9, 99, 99}, grey);
         },
         "......./..ooo../..ooo../......."},
        {"OriginIsTheAreaTopLeft",
         {2, 1, 5, 3},
         [](DrawingContext& c) {
             c.fillRect({1, 1, 2, 2}, grey);
         },
         "......./......./...o.../......."},
        {"AreaBeyondTheTarget",
         {5, 2, 12, 9},
         [](DrawingContext& c) {
             c.selectPen(white);
             c.selectBrush(grey);
             // Becomes {5, 2, 8, 5} on a screen of 7 by 4, so the right and bottom sides fall
             // outside and only the top left corner of the figure shows.
             c.rectangle({0, 0, 3, 3});
         },
         "......./......./.....##/.....#o"},
        {"ClipInAreaCoordinates",
         {1, 0, 7, 4},
         [](DrawingContext& c) {
             c.setClip({1, 1, 3, 2});
             c.fillRect({0, 0, 6, 4}, grey);
         },
         "......./..oo.../......./......."},
        {"CopyInto",
         {3, 1, 5, 4},
         [&](DrawingContext& c) { c.copyBlock(1, 1, 2, 2, sourceContext, 0, 0); },
         "......./......./....a../....c.."},
        {"EmptyArea",
         {3, 1, 3, 4},
         [](DrawingContext& c) {
             c.fillRect({-9, -9, 99, 99}, grey);
         },
         "......./......./......./......."},
    };
    for (const Case& c : cases) {
        Bitmap screen = bitmapOf("......./......./......./.......");
        DrawingContext context(screen.view(), c.area);
        c.draw(context);
        EXPECT_EQ(pictureOf(screen.view()), c.expected) << c.name;
    }
}

TEST(DrawingContext, AnAreaContextCopiesFromItsAreaAsASource) {
    Bitmap screen = bitmapOf("abcd/efgh/ijkl");
    Bitmap copy = bitmapOf("..../....");
    DrawingContext area(screen.view(), {1, 1, 4, 3});
    DrawingContext to;
    to.selectBitmap(&copy);
    // Asks for one column more than the area has. The last column of the copy must keep its '.',
    // not pick up a pixel from beyond the area.
    to.copyBlock(0, 0, 4, 2, area, 0, 0);
    EXPECT_EQ(pictureOf(copy.view()), "fgh./jkl.");
}

TEST(Bitmap, IsOpaqueBlackOrNullWhenItsSizeCannotBe) {
    Bitmap made(3, 2);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made.view().stride, 3);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(made.view().pixels[i], 0xFF000000u);
    // A zero side, a negative one and one just above the limit. Each gives a null bitmap that
    // reports width 0 rather than the size asked for.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {Bitmap::maxSide + 1, 1}}) {
        Bitmap refused(w, h);
        EXPECT_TRUE(refused.isNull());
        EXPECT_TRUE(refused.view().isNull());
        EXPECT_EQ(refused.width(), 0);
    }
    Bitmap moved = std::move(made);
    // Moving hands the pixels over and leaves the source a null bitmap, which can still be asked
    // for its state.
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(moved.width(), 3);
}

} // namespace
