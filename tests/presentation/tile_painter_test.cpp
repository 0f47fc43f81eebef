/*
 * Checks where the tile painter puts its tiles and which part of the sheet they come from. The
 * fixture's sheet stores in each pixel its own coordinates, and the target is filled with one
 * colour that no tile used here contains, so drawn() can list every painted pixel together with
 * its source. Tests that draw several times refill the target in between, because drawn() sees
 * whatever is still there. The last test leaves the fixture aside and checks the colours of the
 * real tile picture.
 */
#include "presentation/tile_painter.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/picture.h"
#include "presentation/sprite_sheet.h"
#include "tests/presentation/render_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Read as a place mark this would be x 4128, y 48, which no tile drawn in these tests covers, so a
// copied pixel is not mistaken for an untouched one.
constexpr Pixel untouched = 0xFF102030;

// A sheet whose every pixel names its own place, so that a copied pixel tells where it came from.
Pixel placeMark(int32_t x, int32_t y) {
    // x sits above the low byte and y in it, under full alpha: (24, 8) becomes 0xFF001808 and
    // placeOf gives (24, 8) back. The round trip needs y below 256, as larger values would run
    // into the bits of x.
    return 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
}
Point placeOf(Pixel p) {
    return {static_cast<int32_t>((p >> 8) & 0xFFFF), static_cast<int32_t>(p & 0xFF)};
}

class TilePainterTest : public ::testing::Test {
protected:
    // The marks are written straight into the bitmap that the sheet context has selected, so the
    // painter copies them from there later. The target starts out wholly untouched.
    TilePainterTest() {
        sheetContext.selectBitmap(&sheet);
        targetContext.selectBitmap(&target);
        const PixelView s = sheet.view();
        for (int32_t y = 0; y < s.height; ++y) {
            for (int32_t x = 0; x < s.width; ++x)
                s.row(y)[x] = placeMark(x, y);
        }
        targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
    }

    // The pixels drawn, each with the sheet pixel it came from.
    std::vector<std::pair<Point, Point>> drawn() const {
        // The scan goes row by row from the top left, so for one drawn square the first entry is
        // its top-left pixel and the last its bottom-right one. The test of shrunk sizes relies on
        // this order.
        std::vector<std::pair<Point, Point>> out;
        const PixelView s = target.view();
        for (int32_t y = 0; y < s.height; ++y) {
            for (int32_t x = 0; x < s.width; ++x) {
                if (s.row(y)[x] != untouched)
                    out.push_back({{x, y}, placeOf(s.row(y)[x])});
            }
        }
        return out;
    }

    // Members are built in this order, so the contexts exist before the painter is given them, and
    // they are destroyed before the bitmaps that they have selected.
    Bitmap sheet{SpriteSheet::width, SpriteSheet::height};
    Bitmap target{176, 220};
    DrawingContext sheetContext;
    DrawingContext targetContext;
    TilePainter painter{targetContext, sheetContext};
};

struct PrimitiveCase {
    std::string name;
    std::function<void(TilePainter&)> draw;
    // Where the tile lands before any cutting, empty when nothing is drawn; the tile it comes from.
    Rect placed;
    Point tile;
    // Last and defaulted, so that cases without a clip can leave it out.
    std::optional<Rect> clip = std::nullopt;
};

// Every drawn pixel lies in the placed square cut to the target and the clip, each pixel of that
// square is drawn, and each comes from the tile: unscaled squares from the matching pixel.
TEST_F(TilePainterTest, EachPrimitiveDrawsItsTileExactlyWhereItBelongsCutToTargetAndClip) {
    // A cell lands at 8 * column + 7, 8 * row + 7, and its tile starts at 8 * colour, 8 * style:
    // column 9, row 19, colour 7, Bright gives (79, 159) from (56, 8). An offset is added on top,
    // so 105, 12 with column 1, row 2 gives (120, 35). A shrunk cell adds its inset too: column 1,
    // row 1 at 80 percent starts at 15 + 1 + 3 = 19 across and 15 + 1 - 2 = 14 down, with side 6.
    const std::vector<PrimitiveCase> cases = {
        {"cell at the top left",
         [](TilePainter& p) { p.drawCell(0, 0, 3, TileStyle::Normal); },
         {7, 7, 15, 15},
         {24, 0}},
        {"bright cell at the bottom right",
         [](TilePainter& p) { p.drawCell(9, 19, 7, TileStyle::Bright); },
         {79, 159, 87, 167},
         {56, 8}},
        {"dark cell",
         [](TilePainter& p) { p.drawCell(4, 2, 8, TileStyle::Dark); },
         {39, 23, 47, 31},
         {64, 16}},
        {"empty cell", [](TilePainter& p) { p.drawCell(2, 2, emptyCell, TileStyle::Normal); }, {}, {}},
        {"cell moved by an offset",
         [](TilePainter& p) { p.drawCellOffset(105, 12, 1, 2, 5, TileStyle::Normal); },
         {120, 35, 128, 43},
         {40, 0}},
        {"cell half off the left edge",
         [](TilePainter& p) { p.drawCellOffset(-11, 0, 0, 3, 1, TileStyle::Normal); },
         {-4, 31, 4, 39},
         {8, 0}},
        {"cell off the bottom",
         [](TilePainter& p) { p.drawCellOffset(0, 50, 0, 20, 1, TileStyle::Normal); },
         {7, 217, 15, 225},
         {8, 0}},
        {"cell cut by the well clip",
         [](TilePainter& p) { p.drawCell(10, 0, 2, TileStyle::Normal); },
         {87, 7, 95, 15},
         {16, 0},
         Rect{6, 6, 88, 168}},
        {"shrunk cell moved",
         [](TilePainter& p) { p.drawShrunkCell(1, 1, 2, 3, -2, 80, TileStyle::Dark); },
         {19, 14, 25, 20},
         {16, 16}},
        {"full-size shrunk cell off the left edge",
         [](TilePainter& p) { p.drawShrunkCell(0, 5, 6, -10, 0, 100, TileStyle::Bright); },
         {-3, 47, 5, 55},
         {48, 8}},
        {"shrunk cell flown off the screen",
         [](TilePainter& p) { p.drawShrunkCell(9, 0, 6, 168, -168, 40, TileStyle::Bright); },
         {},
         {}},
        {"shrunk cell cut by the clip",
         [](TilePainter& p) { p.drawShrunkCell(0, 0, 4, -2, 0, 100, TileStyle::Normal); },
         {5, 7, 13, 15},
         {32, 0},
         Rect{6, 6, 88, 168}},
        {"empty shrunk cell",
         [](TilePainter& p) { p.drawShrunkCell(0, 0, emptyCell, 0, 0, 100, TileStyle::Normal); },
         {},
         {}},
        {"small tile", [](TilePainter& p) { p.drawSmallTile(136, 43, 4, 50); }, {138, 45, 142, 49}, {32, 0}},
        {"small tile off the right edge",
         [](TilePainter& p) { p.drawSmallTile(172, 0, 0, 100); },
         {172, 0, 180, 8},
         {0, 0}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
        // The clip stays on the context from one case to the next, so a case without one has to
        // remove it.
        if (c.clip)
            targetContext.setClip(*c.clip);
        else
            targetContext.removeClip();
        c.draw(painter);
        // The expected part is worked out apart from the painter. The cell half off the left edge,
        // -4 to 4 across, is cut to 0 to 4, which leaves 4 * 8 = 32 pixels.
        Rect visible = c.placed.intersected(target.view().bounds());
        if (c.clip)
            visible = visible.intersected(*c.clip);
        const auto pixels = drawn();
        const int32_t expected =
            c.placed.isEmpty() || visible.isEmpty() ? 0 : visible.width() * visible.height();
        // Each target pixel is listed at most once, so the right count together with the
        // containment check below proves that the visible square has no holes.
        ASSERT_EQ(static_cast<int32_t>(pixels.size()), expected);
        // A scaled tile is held only to coming from the right tile. Which of its pixels are picked
        // is left open.
        const bool unscaled = c.placed.width() == SpriteSheet::tileSide;
        for (const auto& [at, from] : pixels) {
            ASSERT_TRUE(visible.contains(at)) << at.x << "," << at.y;
            const Rect tile{c.tile.x, c.tile.y, c.tile.x + 8, c.tile.y + 8};
            ASSERT_TRUE(tile.contains(from)) << at.x << "," << at.y << " from " << from.x << "," << from.y;
            if (unscaled) {
                // Cutting must drop source pixels and not shift the tile. For the cell at -4,
                // target x 0 has to show sheet x 8 + 0 + 4 = 12, the fifth column of its tile.
                ASSERT_EQ(from, (Point{c.tile.x + at.x - c.placed.left, c.tile.y + at.y - c.placed.top}))
                    << at.x << "," << at.y;
            }
        }
    }
}

TEST_F(TilePainterTest, ShrunkCellsKeepTheirSideAndInsetAsTheyShrink) {
    struct Size {
        int32_t percent;
        int32_t side;
        int32_t inset;
    };
    // The side is 8 * percent / 100 and the inset (8 - side) / 2, both rounded down: 40 percent
    // gives 3.2, so 3, and an inset of 2.5, so 2. At 10 percent the side is already 0 and nothing
    // is drawn, and a negative percentage behaves the same.
    for (const Size& size : {Size{100, 8, 0}, Size{80, 6, 1}, Size{60, 4, 2}, Size{40, 3, 2}, Size{20, 1, 3},
                             Size{10, 0, 0}, Size{0, 0, 0}, Size{-4, 0, 0}}) {
        SCOPED_TRACE(size.percent);
        targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
        painter.drawShrunkCell(2, 3, 1, 0, 0, size.percent, TileStyle::Normal);
        const auto pixels = drawn();
        ASSERT_EQ(static_cast<int32_t>(pixels.size()), size.side * size.side);
        // With nothing drawn the list is empty, and front() and back() below must not be called on
        // it.
        if (size.side == 0)
            continue;
        const Point origin = cellOrigin(2, 3);
        EXPECT_EQ(pixels.front().first, (Point{origin.x + size.inset, origin.y + size.inset}));
        EXPECT_EQ(pixels.back().first,
                  (Point{origin.x + size.inset + size.side - 1, origin.y + size.inset + size.side - 1}));
    }
}

TEST_F(TilePainterTest, AFullSizeShrunkCellIsTheCellItself) {
    painter.drawCell(3, 4, 5, TileStyle::Bright);
    // The first drawing is moved aside and the target made anew. The painter reaches its target
    // through the context, so the new bitmap must be selected before the second drawing.
    const Bitmap cell = std::move(target);
    target = Bitmap(176, 220);
    targetContext.selectBitmap(&target);
    targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
    painter.drawShrunkCell(3, 4, 5, 0, 0, 100, TileStyle::Bright);
    EXPECT_EQ(differingPixels(cell.view(), target.view(), target.view().bounds()), 0);
}

TEST_F(TilePainterTest, ARowOfThePlayfieldShrinksCellByCellLeavingEmptyCellsAndOtherRowsOut) {
    // Row 7 holds two tiles at its ends, and the tile on row 6 must not show. At 60 percent a side
    // is 4, so exactly two squares of 16 pixels are expected.
    Playfield playfield;
    playfield.setCell(0, 7, 1);
    playfield.setCell(9, 7, 6);
    playfield.setCell(4, 6, 2);
    painter.drawShrunkRow(playfield, 7, 10, -3, 60, TileStyle::Bright);
    const auto pixels = drawn();
    ASSERT_EQ(pixels.size(), 2u * 16);
    for (const auto& [column, tileX] : {std::pair{0, 8}, std::pair{9, 48}}) {
        const Point origin = cellOrigin(column, 7);
        // The inset of 2 is added to the offset of 10, -3, which gives 12 across and -1 down from
        // the cell's origin.
        const Rect square{origin.x + 12, origin.y - 1, origin.x + 16, origin.y + 3};
        const Rect tile{tileX, 8, tileX + 8, 16};
        int32_t fromTile = 0;
        // A pixel counts only if both its place and its source are right. With 16 for each column
        // and 32 in total, no pixel is left over.
        for (const auto& [at, from] : pixels)
            fromTile += square.contains(at) && tile.contains(from);
        EXPECT_EQ(fromTile, 16) << column;
    }
    // These are the rows just outside the playfield, whose last row is 19. They must be skipped
    // and not read.
    for (int32_t row : {-1, 20}) {
        targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
        painter.drawShrunkRow(playfield, row, 0, 0, 100, TileStyle::Normal);
        EXPECT_TRUE(drawn().empty()) << row;
    }
}

// The T piece in its entry form: box row 1 columns 1 to 3, box row 2 column 2.
constexpr std::array<Point, 4> tBlocks{{{1, 1}, {2, 1}, {3, 1}, {2, 2}}};

TEST_F(TilePainterTest, PiecesDrawEachBlockOnItsCellAtFullOrHalfSize) {
    Piece piece;
    // Colour 6 puts the source tile at x 48, which the check on `from` below relies on.
    piece.load(shapeT, 6);
    piece.column = 2;
    piece.row = 5;
    struct PieceCase {
        std::string name;
        std::function<void()> draw;
        // Gives the screen square expected for a block, from the block's place in the piece's box.
        std::function<Rect(Point block)> square;
        int32_t tileY;
    };
    // Only the drawing in the well uses the piece's column 2 and row 5. The other two start from
    // the given point: 105 + 7 = 112 and 12 + 7 = 19 at full size, and 136 + 2 = 138 and 43 + 2 =
    // 45 at half size, where blocks lie 4 pixels apart. Dark takes its tile from y 16, the others
    // from y 0.
    const std::vector<PieceCase> cases = {
        {"in the well", [&] { painter.drawPiece(piece, TileStyle::Dark); },
         [](Point b) {
             return Rect{8 * (2 + b.x) + 7, 8 * (5 + b.y) + 7, 8 * (2 + b.x) + 15, 8 * (5 + b.y) + 15};
         },
         16},
        {"at an offset", [&] { painter.drawPieceAt(piece, 105, 12); },
         [](Point b) {
             return Rect{8 * b.x + 112, 8 * b.y + 19, 8 * b.x + 120, 8 * b.y + 27};
         },
         0},
        {"at half size", [&] { painter.drawPieceSmall(piece, 136, 43); },
         [](Point b) {
             return Rect{4 * b.x + 138, 4 * b.y + 45, 4 * b.x + 142, 4 * b.y + 49};
         },
         0},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
        c.draw();
        const auto pixels = drawn();
        const int32_t side = c.square(tBlocks[0]).width();
        // Four blocks that don't overlap make 4 * 64 = 256 pixels at full size and 4 * 16 = 64 at
        // half size.
        ASSERT_EQ(static_cast<int32_t>(pixels.size()), 4 * side * side);
        for (const auto& [at, from] : pixels) {
            bool onBlock = false;
            for (Point block : tBlocks)
                onBlock = onBlock || c.square(block).contains(at);
            EXPECT_TRUE(onBlock) << at.x << "," << at.y;
            EXPECT_TRUE((Rect{48, c.tileY, 56, c.tileY + 8}.contains(from)));
        }
    }
    targetContext.fillRect(target.view().bounds(), Brush{Colour::fromPixel(untouched)});
    // A piece that was never loaded must draw nothing in any of the three ways.
    Piece none;
    painter.drawPiece(none, TileStyle::Normal);
    painter.drawPieceAt(none, 105, 12);
    painter.drawPieceSmall(none, 136, 43);
    EXPECT_TRUE(drawn().empty());
}

TEST(TileSheetColours, EachDrawnCellShowsItsTableColourAtItsCentre) {
    Bitmap sheet(SpriteSheet::width, SpriteSheet::height);
    Bitmap tiles = loadBitmapResource(SpriteSheet::tilePictureId);
    DrawingContext sheetContext, tilesContext;
    sheetContext.selectBitmap(&sheet);
    tilesContext.selectBitmap(&tiles);
    // The width of 72 is nine colours of 8 pixels. The styles drawn below use the top 24 rows of
    // the copy.
    sheetContext.copyBlock(0, 0, 72, 32, tilesContext, 0, 0);
    Bitmap target(176, 220);
    DrawingContext targetContext;
    targetContext.selectBitmap(&target);
    TilePainter painter(targetContext, sheetContext);
    for (int32_t style = 0; style < 3; ++style) {
        for (int32_t colour = 0; colour < 9; ++colour) {
            // The colour serves as column and the style as row, so all 27 cells lie side by side
            // and none covers another.
            painter.drawCell(colour, style, static_cast<TileColour>(colour), static_cast<TileStyle>(style));
            const Point origin = cellOrigin(colour, style);
            EXPECT_EQ(Colour::fromPixel(target.view().row(origin.y + 4)[origin.x + 4]),
                      tileCentres[static_cast<size_t>(style)][static_cast<size_t>(colour)])
                << "colour " << colour << " style " << style;
        }
    }
}

} // namespace
