/*
 * Checks how fonts measure and draw text by rendering into in-memory bitmaps and comparing pixels.
 * Many drawing tests render on two canvases, one with the format or text under test and one with a
 * plainer equivalent, and require the same image, possibly shifted by a computed offset. Line
 * heights of 14 and 28 come from the fixture's 14-pixel fonts. The tests that count rasterizations
 * open a font of their own, because glyphs cached by earlier calls would change the count. The
 * closing test draws a sample picture, saves it, and measures the ink of its lines directly in the
 * bitmap.
 */
#include "platform/base/messages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Ink is whatever differs from this colour, so it must differ from the text and fill colours the
// tests draw with.
constexpr Colour background{0, 0, 64};

// A bitmap with a context that draws on it in white. The context is handed the addresses of the
// bitmap member and of the caller's font, so the font has to outlive the canvas.
struct Canvas {
    Bitmap bitmap;
    DrawingContext context;

    Canvas(int32_t width, int32_t height, Font& font) : bitmap(width, height) {
        context.selectBitmap(&bitmap);
        // Selecting the bitmap has to come first, since this fill goes through the context. It
        // makes a new canvas free of ink.
        context.fillRect({0, 0, width, height}, {background});
        context.selectFont(&font);
        context.setTextColour({255, 255, 255});
        context.setTransparentText(true);
    }
    Pixel at(int32_t x, int32_t y) const { return bitmap.view().row(y)[x]; }
    bool inked(int32_t x, int32_t y) const { return at(x, y) != background.toPixel(); }
    // The rows and columns holding ink, right and bottom excluded; empty when there is none.
    Rect ink() const {
        // Starts inside out so that the first inked pixel sets all four edges: on a 60 by 40
        // canvas a lone pixel at (5, 3) turns {60, 40, 0, 0} into {5, 3, 6, 4}.
        Rect box{bitmap.width(), bitmap.height(), 0, 0};
        for (int32_t y = 0; y < bitmap.height(); ++y) {
            for (int32_t x = 0; x < bitmap.width(); ++x) {
                if (inked(x, y))
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
            }
        }
        return box;
    }
};

// Every pixel of `moved` is the pixel of `original` (dx, dy) back, or background where there is none.
void expectShifted(const Canvas& moved, const Canvas& original, int32_t dx, int32_t dy) {
    // With dy = 14, row 14 of the moved canvas is compared with row 0 of the original, and rows 0
    // to 13 have no source and must be background. Ink that the shift would push off the moved
    // canvas is not looked at.
    Rect bounds = original.bitmap.view().bounds();
    for (int32_t y = 0; y < moved.bitmap.height(); ++y) {
        for (int32_t x = 0; x < moved.bitmap.width(); ++x) {
            Point from{x - dx, y - dy};
            Pixel expected = bounds.contains(from) ? original.at(from.x, from.y) : background.toPixel();
            // A failed ASSERT leaves this helper at the first wrong pixel, but the calling test
            // carries on.
            ASSERT_EQ(moved.at(x, y), expected) << "at " << x << "," << y;
        }
    }
}

// GoogleTest builds a new fixture for each test, so both fonts start without glyphs left over from
// another test.
class FontTest : public ::testing::Test {
protected:
    Font normal{{"Tahoma", 14, 0}};
    Font bold{{"Tahoma", 14, 700}};
};

TEST_F(FontTest, TahomaOrElseDejaVuSansCondensedGivesACellOfTheRequestedHeight) {
    struct Case {
        Font& font;
        const char* fallback;
    };
    for (const Case& c :
         {Case{normal, "DejaVuSansCondensed.ttf"}, Case{bold, "DejaVuSansCondensed-Bold.ttf"}}) {
        ASSERT_FALSE(c.font.isNull());
        std::string file = std::filesystem::path(c.font.filePath()).filename().string();
        // The first letter is left out so that file names in either case match, such as Tahoma.ttf
        // and tahoma.ttf. Without a match, the file has to be the named substitute.
        if (file.find("ahoma") == std::string::npos) {
            EXPECT_EQ(file, c.fallback);
        }
        // The requested height is that of the whole cell, with the part below the baseline
        // included, which is why the ascent has to stay under 14.
        EXPECT_EQ(c.font.cellHeight(), 14);
        EXPECT_EQ(c.font.measure("Score").height, 14);
        EXPECT_GT(c.font.ascent(), 9);
        EXPECT_LT(c.font.ascent(), 14);
    }
}

TEST_F(FontTest, AnInstalledFaceIsTakenAndAMissingOneFallsBack) {
    struct Case {
        const char* face;
        const char* file;
    };
    // Needs the DejaVu faces installed on the machine that runs the test.
    for (Case c : {Case{"DejaVu Serif", "DejaVuSerif.ttf"},
                   Case{"No Such Face Anywhere", "DejaVuSansCondensed.ttf"}}) {
        Font font({c.face, 20, 0});
        EXPECT_EQ(std::filesystem::path(font.filePath()).filename().string(), c.file) << c.face;
        EXPECT_EQ(font.cellHeight(), 20);
    }
}

TEST_F(FontTest, AHeightThatIsNotPositiveIsRefusedAndLeavesTheFontAsItWas) {
    Font font;
    // Zero is refused on a font that was never opened: it stays null, and measuring with it yields
    // an empty extent.
    EXPECT_FALSE(font.open({"Tahoma", 0, 0}));
    EXPECT_TRUE(font.isNull());
    EXPECT_EQ(font.measure("abc"), TextExtent{});
    // Now a good open comes first, so the refused -14 below has something to spoil: the serif file
    // and the height of 12 must both survive it.
    ASSERT_TRUE(font.open({"DejaVu Serif", 12, 0}));
    EXPECT_FALSE(font.open({"Tahoma", -14, 0}));
    EXPECT_EQ(std::filesystem::path(font.filePath()).filename().string(), "DejaVuSerif.ttf");
    EXPECT_EQ(font.cellHeight(), 12);
}

TEST_F(FontTest, BoldIsWiderAndExtentsAddUp) {
    EXPECT_GT(bold.measure("Score 12345").width, normal.measure("Score 12345").width);
    EXPECT_EQ(normal.measure("").width, 0);
    // Holds only if a width is the plain sum of its characters' advances, with no adjustment
    // across the point where the string is cut.
    EXPECT_EQ(normal.measure("Level").width + normal.measure(" 12").width, normal.measure("Level 12").width);
    // Malformed UTF-8 counts one replacement character per bad byte.
    int32_t replacement = normal.measure("\xEF\xBF\xBD").width;
    // With a replacement width of zero the equalities below would prove much less.
    EXPECT_GT(replacement, 0);
    EXPECT_EQ(normal.measure("\xFF").width, replacement);
    // The lead byte C3 announces a second byte that does not come, so it counts as one bad byte
    // after the "a".
    EXPECT_EQ(normal.measure("a\xC3").width, normal.measure("a").width + replacement);
    EXPECT_EQ(normal.measure("\xC0\xAF").width, 2 * replacement);     // overlong
    EXPECT_EQ(normal.measure("\xED\xA0\x80").width, 3 * replacement); // surrogate
    // A new font starts its count at zero. The nine bytes are sequences of two, three and four
    // bytes, so correct decoding yields three characters and three rasterizations, and measuring
    // alone is enough to cause them.
    Font fresh({"Tahoma", 14, 0});
    fresh.measure("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(fresh.rasterizations(), 3);
}

TEST_F(FontTest, GlyphsStayInsideTheCellAndAreAntialiased) {
    Canvas canvas(80, 30, normal);
    // Tall letters, descenders and a bar together reach towards both edges of the cell.
    canvas.context.drawText("Hgjpqy|", {0, 0, 80, 30}, DT_LEFT);
    Rect ink = canvas.ink();
    EXPECT_GE(ink.top, 0);
    EXPECT_LE(ink.bottom, 14);
    EXPECT_GT(ink.bottom, normal.ascent() + 1); // descenders below the baseline
    EXPECT_LT(ink.top, 3);
    // A pixel that is neither background nor full white is a blend of the two, which is the
    // evidence of antialiasing.
    bool partial = false;
    for (int32_t y = 0; y < 14; ++y) {
        for (int32_t x = 0; x < 80; ++x)
            partial = partial || (canvas.inked(x, y) && canvas.at(x, y) != 0xFFFFFFFFu);
    }
    EXPECT_TRUE(partial);
}

TEST_F(FontTest, FormatsPlaceTheLineInItsRectangle) {
    // 80 wide and 30 high, with a margin on the canvas around it.
    const Rect rect{10, 5, 90, 35};
    const char* text = "Level 12";
    int32_t width = normal.measure(text).width;
    // A line wider than the rectangle would make the offsets below negative.
    ASSERT_LT(width, rect.width());
    Canvas reference(100, 40, normal);
    reference.context.drawText(text, rect, DT_LEFT);
    struct Case {
        uint32_t format;
        int32_t dx;
        int32_t dy;
    };
    // Offsets from the left, top placement of the reference. A text 45 wide would move (80 - 45) /
    // 2 = 17 to be centred, rounded down, and 35 to sit at the right. Vertical centring of a
    // 14-pixel line in 30 rows gives (30 - 14) / 2 = 8.
    const Case cases[] = {
        {DT_CENTER, (80 - width) / 2, 0},
        {DT_RIGHT, 80 - width, 0},
        {DT_CENTER | DT_VCENTER, (80 - width) / 2, 0}, // without DT_SINGLELINE: at the top
        {DT_VCENTER | DT_SINGLELINE, 0, 8},
        {DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 80 - width, 8},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 40, normal);
        canvas.context.drawText(text, rect, c.format);
        SCOPED_TRACE(c.format);
        expectShifted(canvas, reference, c.dx, c.dy);
    }
}

TEST_F(FontTest, LinesBreakUnlessSingleLine) {
    Canvas one(60, 40, normal);
    one.context.drawText("Ab", {0, 0, 60, 40}, DT_LEFT);
    Canvas two(60, 40, normal);
    two.context.drawText("Ab\nAb", {0, 0, 60, 40}, DT_LEFT);
    // Painting out everything from row 14 down leaves the first line, which must look as if it had
    // been drawn alone.
    two.context.fillRect({0, 14, 60, 40}, {background});
    expectShifted(two, one, 0, 0);
    Canvas broken(60, 40, normal);
    broken.context.drawText("Ab\r\nAb", {0, 0, 60, 40}, DT_LEFT);
    // Here the first line is painted out instead. Were the carriage return drawn, or counted as a
    // break of its own, the second line would not match the reference moved down by 14.
    broken.context.fillRect({0, 0, 60, 14}, {background});
    expectShifted(broken, one, 0, 14);
    Canvas single(60, 40, normal);
    single.context.drawText("Ab\nAb", {0, 0, 60, 40}, DT_SINGLELINE);
    // The newline must not open a second line, so no ink may appear below the first cell.
    EXPECT_LE(single.ink().bottom, 14);
}

TEST_F(FontTest, WordBreakingPutsWholeWordsOnALineAndSplitsOnlyAWordTooWideForOne) {
    // Two spare pixels let "Move Left" fit while "Now" still has to go to the next line.
    const int32_t width = normal.measure("Move Left").width + 2;
    Canvas wrapped(100, 60, normal);
    wrapped.context.drawText("Move Left Now", {0, 0, width, 60}, DT_LEFT | DT_WORDBREAK);
    Canvas byHand(100, 60, normal);
    byHand.context.drawText("Move Left\nNow", {0, 0, width, 60}, DT_LEFT);
    expectShifted(wrapped, byHand, 0, 0);
    // The extent is that of the longest line, without the space at the break, and two lines of 14
    // make 28.
    EXPECT_EQ(wrapped.context.textBlockExtent("Move Left Now", width, DT_WORDBREAK),
              (TextExtent{normal.measure("Move Left").width, 28}));
    EXPECT_EQ(wrapped.context.textBlockExtent("Move Left Now", 100, DT_WORDBREAK).height, 14) << "fits on one";

    // Room for about four of the fourteen letters, so the word needs more than two lines and its
    // ink has to pass row 28.
    const int32_t narrow = normal.measure("Zand").width + 1;
    Canvas split(100, 60, normal);
    split.context.drawText("Zandropzandrop", {0, 0, narrow, 60}, DT_LEFT | DT_WORDBREAK);
    EXPECT_LE(split.ink().right, narrow);
    EXPECT_GT(split.ink().bottom, 28) << "the word goes on over further lines";
}

TEST_F(FontTest, AnAmpersandMarksAMnemonicUnlessPrefixesAreOff) {
    Canvas prefixed(120, 20, normal);
    prefixed.context.drawText("&Save && go", {0, 0, 120, 20}, DT_LEFT);
    Canvas plain(120, 20, normal);
    plain.context.drawText("Save & go", {0, 0, 120, 20}, DT_LEFT | DT_NOPREFIX);
    // "&S" draws a bare S and "&&" draws one ampersand. The pixels must be identical, so an
    // underline below the S would fail here too.
    expectShifted(prefixed, plain, 0, 0);
    Canvas asItStands(120, 20, normal);
    asItStands.context.drawText("&Save && go", {0, 0, 120, 20}, DT_LEFT | DT_NOPREFIX);
    // Taken literally, the string has two more ampersands and therefore reaches further right.
    EXPECT_GT(asItStands.ink().right, plain.ink().right);
}

TEST_F(FontTest, TextIsCutAtItsRectangleTheClipAndTheArea) {
    const char* text = "Next Piece:";
    Canvas whole(100, 20, normal);
    whole.context.drawText(text, {4, 2, 100, 20}, DT_LEFT);
    const Rect cut{12, 4, 30, 11};
    // One way of limiting the drawing, and the rectangle in which its pixels must equal the uncut
    // text. Outside it the background must be untouched.
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        Rect visible;
    };
    const Case cases[] = {
        {"Rectangle",
         [&](Canvas& c) {
             c.context.drawText(text, {4, 2, 30, 11}, DT_LEFT);
         },
         {4, 2, 30, 11}},
        {"Clip",
         [&](Canvas& c) {
             c.context.setClip(cut);
             c.context.drawText(text, {4, 2, 100, 20}, DT_LEFT);
         },
         cut},
        {"Area",
         [&](Canvas& c) {
             // The area has its own origin at the corner of the cut, so the text rectangle is
             // moved back by (12, 4), from {4, 2, 100, 20} to {-8, -2, 88, 16}. The text thus
             // starts above and left of the area. Font, colour and transparency belong to a
             // context and are set again for this one.
             DrawingContext area(c.bitmap.view(), cut);
             area.selectFont(&normal);
             area.setTextColour({255, 255, 255});
             area.setTransparentText(true);
             area.drawText(text, Rect{4, 2, 100, 20}.translated(-cut.left, -cut.top), DT_LEFT);
         },
         cut},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 20, normal);
        c.draw(canvas);
        // Guards against a visible rectangle that happens to hold no ink, where the comparison
        // would prove nothing about the text.
        bool inkInside = false;
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 100; ++x) {
                Pixel expected = c.visible.contains({x, y}) ? whole.at(x, y) : background.toPixel();
                ASSERT_EQ(canvas.at(x, y), expected) << c.name << " at " << x << "," << y;
                inkInside = inkInside || canvas.inked(x, y);
            }
        }
        EXPECT_TRUE(inkInside) << c.name;
    }
}

TEST_F(FontTest, AnOpaqueBackgroundFillsTheLineExtentOnly) {
    Canvas canvas(60, 20, normal);
    canvas.context.setTransparentText(false);
    canvas.context.setBackgroundColour({0, 255, 0});
    canvas.context.drawText("Lines", {3, 2, 60, 20}, DT_LEFT);
    // The fill is green and so counts as ink. It must span the measured width and one cell height,
    // 2 + 14 = 16, and not the whole rectangle down to row 20.
    Rect box{3, 2, 3 + normal.measure("Lines").width, 16};
    EXPECT_EQ(canvas.ink(), box);
    for (Point p : {Point{box.left, box.top}, Point{box.right - 1, box.bottom - 1}})
        EXPECT_EQ(canvas.at(p.x, p.y), Colour(0, 255, 0).toPixel());
}

TEST(Font, GlyphsAreRasterizedOnceAndThenComeFromTheCache) {
    Font font({"Tahoma", 14, 0});
    Canvas canvas(100, 20, font);
    // Selecting the font must not rasterize anything yet.
    EXPECT_EQ(font.rasterizations(), 0);
    canvas.context.drawText("Level 12", {0, 0, 100, 20}, DT_CENTER);
    // Eight characters, but "l", "e" and the rest make seven different ones once the repeated
    // letter is counted once: L, e, v, l, space, 1 and 2. The space counts as well.
    EXPECT_EQ(font.rasterizations(), 7);
    canvas.context.drawText("Level 12", {0, 0, 100, 20}, DT_RIGHT);
    EXPECT_EQ(canvas.context.textExtent("12 Level").height, 14);
    EXPECT_EQ(font.rasterizations(), 7);
    canvas.context.drawText("Lines", {0, 0, 100, 20}, DT_LEFT);
    // L and e are already cached, so "Lines" adds i, n and s: 7 + 3 = 10.
    EXPECT_EQ(font.rasterizations(), 10);
}

TEST(Font, AFullCacheStillDrawsEveryGlyph) {
    Font font({"Tahoma", 14, 0});
    std::string manyLetters;
    // 600 different characters, each written as three UTF-8 bytes. The first, 0x4E00, becomes E4
    // B8 80. The pattern is right for values from 0x800 to 0xFFFF, which this range stays within.
    for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c) {
        manyLetters += static_cast<char>(0xE0 | (c >> 12));
        manyLetters += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        manyLetters += static_cast<char>(0x80 | (c & 0x3F));
    }
    int32_t width = font.measure(manyLetters).width;
    int64_t first = font.rasterizations();
    EXPECT_EQ(first, 600);
    EXPECT_EQ(font.measure(manyLetters).width, width);
    int64_t second = font.rasterizations() - first;
    // Some glyphs must be made again, so the cache holds fewer than 600, and some must still be
    // there. Dropping the least recently used glyph would fail this, since a repeated run in the
    // same order would then miss every time.
    EXPECT_GT(second, 0);
    EXPECT_LT(second, 600);
    Canvas uncached(100, 20, font);
    uncached.context.drawText("Ab", {0, 0, 100, 20}, DT_LEFT);
    Font fresh({"Tahoma", 14, 0});
    Canvas cached(100, 20, fresh);
    cached.context.drawText("Ab", {0, 0, 100, 20}, DT_LEFT);
    // Two blank canvases would also compare equal.
    EXPECT_FALSE(cached.ink().isEmpty());
    expectShifted(uncached, cached, 0, 0);
}

TEST_F(FontTest, SampleScreenshot) {
    Bitmap bitmap(176, 110);
    DrawingContext context;
    context.selectBitmap(&bitmap);
    // The dark upper part ends at row 55. The checks below pick the paper colour by the same
    // number, so a line's rectangle must lie wholly on one side of it.
    context.fillRect({0, 0, 176, 55}, {{20, 24, 48}});
    context.fillRect({0, 55, 176, 110}, whiteBrush);
    context.setTransparentText(true);
    struct Line {
        Font& font;
        Colour colour;
        const char* text;
        Rect rect;
        uint32_t format;
    };
    const Line lines[] = {
        {normal, {255, 255, 255}, "Next Piece:", {96, 7, 172, 54}, DT_CENTER},
        {normal, {255, 255, 255}, "Score", {4, 4, 90, 16}, DT_CENTER | DT_VCENTER},
        {bold, {255, 255, 0}, "1234567", {4, 18, 90, 30}, DT_CENTER | DT_VCENTER},
        {normal, {255, 255, 255}, "Level 12   37 Lines", {4, 32, 172, 44}, DT_LEFT},
        {normal, {0, 0, 0}, "Rotate right", {4, 58, 172, 72}, DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
        {normal, {0, 0, 0}, "Press a button gjpqy", {4, 74, 172, 88}, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {bold,
         {0, 0, 0},
         "Player  \xC3\x89t\xC3\xA9 (bold)",
         {4, 92, 172, 106},
         DT_LEFT | DT_VCENTER | DT_SINGLELINE},
    };
    for (const Line& line : lines) {
        context.selectFont(&line.font);
        context.setTextColour(line.colour);
        context.drawText(line.text, line.rect, line.format);
    }
    // The saved picture is not compared with anything here; the checks that follow read the bitmap
    // itself.
    EXPECT_TRUE(saveScreenshot(bitmap.view(), "font_sample"));

    // Each line's ink: in its own colour, as wide as the text measures, placed as its format says.
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        const Colour paper = line.rect.top < 55 ? Colour{20, 24, 48} : Colour{255, 255, 255};
        // The edges start swapped and close in on the ink, with the right one excluded as in a
        // rectangle.
        int32_t left = line.rect.right;
        int32_t right = line.rect.left;
        bool ownColour = false;
        // Stops after one line's height, because the rectangle of "Next Piece:" reaches down over
        // the rows of the "Level 12" line.
        for (int32_t y = line.rect.top; y < std::min(line.rect.bottom, line.rect.top + 14); ++y) {
            for (int32_t x = line.rect.left; x < line.rect.right; ++x) {
                const Colour pixel = Colour::fromPixel(bitmap.view().row(y)[x]);
                if (pixel == paper)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                ownColour = ownColour || pixel == line.colour;
            }
        }
        const int32_t width = line.font.measure(line.text).width;
        EXPECT_TRUE(ownColour);
        // Ink can be narrower than the measured width because of the space around the glyphs, and
        // may spill over by one pixel.
        EXPECT_GE(right - left, width / 2);
        EXPECT_LE(right - left, width + 1);
        // The sum of both edges is twice the centre, so a difference of 4 allows the ink to be 2
        // pixels off centre.
        if (line.format & DT_CENTER)
            EXPECT_LE(std::abs(left + right - line.rect.left - line.rect.right), 4);
        else if (line.format & DT_RIGHT)
            EXPECT_LE(line.rect.right - right, 2);
        else
            EXPECT_LE(left - line.rect.left, 2);
    }
}

} // namespace
