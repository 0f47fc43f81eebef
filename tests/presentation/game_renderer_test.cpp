/*
 * Each test puts the game into a chosen state through the fixture, has it drawn, and compares
 * pixels of the window, or of the back buffer, with tile colours, level and banner pictures or
 * text written by hand. States are set by editing the game record directly, and an edit reaches
 * the screen only with the redraw or tick that follows it. The checks cover the glint, the pieces
 * and their previews, the paused and lost screens, the panel texts and the level pictures. Two
 * tests paint the back buffer magenta first, so that what the renderer composed afresh can be told
 * from what it left alone.
 */
#include "presentation/game_renderer.h"

#include "platform/base/messages.h"
#include "platform/graphics/picture.h"
#include "tests/presentation/render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int32_t, int32_t>; // column, row

// Below both the well, whose last cell row ends at y 167, and the panel texts, so the bare level
// picture shows here and tells which one is in use.
constexpr Rect bottomStrip{0, 168, 176, 220};
// 100 x 46 pixels, lying across the right part of the well and the left part of the panel, so
// drawing or removing the banner concerns both.
constexpr Rect bannerRect{38, 58, 138, 104};

// The helpers read the window's pixels rather than the game record, so they see a change only
// after it has been drawn.
class GameRendererTest : public RenderTest {
protected:
    // The cells of the well whose centre shows the bright tile of `colour`.
    std::set<Cell> brightCells(TileColour colour) const {
        std::set<Cell> cells;
        for (int32_t row = 0; row < wellRows; ++row) {
            for (int32_t column = 0; column < wellColumns; ++column) {
                if (cellCentreOnScreen(column, row) == tileCentres[1][colour])
                    cells.insert({column, row});
            }
        }
        return cells;
    }

    // Every cell of the well that the banner leaves free shows a grey tile, plain or glinting.
    bool wellAllGrey() const {
        for (int32_t row = 0; row < wellRows; ++row) {
            for (int32_t column = 0; column < wellColumns; ++column) {
                const Point origin = cellOrigin(column, row);
                // Cells are 8 pixels wide and the first starts at (7, 7). Cell (3, 6) has its
                // centre at (35, 59), left of the banner, and is checked; cell (4, 6) has it at
                // (43, 59), under the banner, and is skipped.
                if (bannerRect.contains({origin.x + 4, origin.y + 4}))
                    continue;
                const Colour centre = cellCentreOnScreen(column, row);
                if (centre != tileCentres[0][junkColour] && centre != tileCentres[1][junkColour])
                    return false;
            }
        }
        return true;
    }

    // How many pixels of the banner's place on the screen differ from the banner picture `id`.
    int32_t differencesFromBanner(int32_t id) const {
        const Bitmap banner = loadPicture(id);
        // The banner's top left corner on the screen, (38, 58), is matched with the picture's own
        // (0, 0).
        return differingPixels(framebuffer(), bannerRect, banner.view(), {0, 0});
    }

    // Clearing the delay lets the next tick act at once, which the lost game's test needs: it sets
    // the Spawning state and expects GameOver after one tick.
    void playUntilAPieceFalls() {
        start();
        ASSERT_TRUE(tickUntil(GameState::Falling));
        edit([&](GameRecord& g) { g.delayTicks = 0; });
    }
};

// The next two pieces' part of the panel, below the "Next Piece:" line and above the banner.
constexpr Rect nextPiecesArea{100, 22, 170, 58};

// The stack fills the whole well with colour 0, so every cell could light up and a stray bright
// cell anywhere makes the sets differ.
TEST_F(GameRendererTest, TheGlintLightsOnlyTheStackCellsOnItsTwoLines) {
    start();
    for (int32_t row = 0; row < wellRows; ++row)
        fillRow(row, 0);
    struct Lit {
        int32_t frameCount;
        std::set<Cell> cells;
    };
    // The cells fit two lines. On the first, column + 2 * row equals the frame count, starting
    // again at 500: frame 47 gives 9 + 2 * 19, and frame 531 gives 31, as in 9 + 2 * 11. On the
    // second, 2 * (2 * column + row) equals the frames since 175, and again since 525: frame 249
    // gives 74 = 2 * (18 + 19), and frame 531 gives 6, as in cells (0, 3) and (1, 1).
    const Lit lit[] = {
        {0, {{0, 0}}},
        {47, {{9, 19}}},
        {175, {{0, 0}}},
        {249, {{9, 19}}},
        {531, {{9, 11}, {7, 12}, {5, 13}, {3, 14}, {1, 15}, {0, 3}, {1, 1}}},
    };
    for (const Lit& l : lit) {
        edit([&](GameRecord& g) { g.frameCount = l.frameCount; });
        redraw();
        EXPECT_EQ(brightCells(0), l.cells) << "frame " << l.frameCount;
    }
    // Between the passes no cell may be lit. Frames 175 to 249 are left out because the second
    // line crosses the well then.
    for (int32_t frames = 48; frames < 500; ++frames) {
        if (frames >= 175 && frames < 250)
            continue;
        edit([&](GameRecord& g) { g.frameCount = frames; });
        redraw();
        ASSERT_TRUE(brightCells(0).empty()) << "frame " << frames;
    }
}

TEST_F(GameRendererTest, APieceInPlayShowsWithItsDropPreviewAndTheNextTwoPieces) {
    start(3);
    ASSERT_TRUE(tickUntil(GameState::Falling));
    placePiece(shapeT, 3, 4);
    edit([&](GameRecord& g) {
        g.next.load(shapeS, shapeS);
        g.afterNext.load(shapeJ, shapeJ);
        g.frameCount = 100;
    });
    redraw();
    screenshot("game_in_play");

    const Piece& preview = game.record().preview;
    // The preview has to lie below the piece, or the two would be checked at the same cells for
    // different tile styles.
    ASSERT_GT(preview.row, game.record().current.row);
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            if (game.record().current.cells[static_cast<size_t>(i * boxSide + j)] == emptyCell)
                continue;
            EXPECT_EQ(cellCentreOnScreen(3 + j, 4 + i), tileCentres[0][shapeT]);
            EXPECT_EQ(cellCentreOnScreen(preview.column + j, preview.row + i), tileCentres[2][shapeT]);
        }
    }
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            const bool nextBlock = game.record().next.cells[static_cast<size_t>(i * boxSide + j)] != emptyCell;
            // Comparing for equality with nextBlock checks both ways: a block must show its tile
            // and an empty cell of the box must not. Cells here are 8 pixels apart.
            EXPECT_EQ(screenAt(8 * j + 116, 8 * i + 23) == tileCentres[0][shapeS], nextBlock)
                << i << "," << j;
            const bool afterNextBlock =
                game.record().afterNext.cells[static_cast<size_t>(i * boxSide + j)] != emptyCell;
            // The piece after next is drawn at half size, 4 pixels a cell, so its box takes 16 x
            // 16 pixels from (138, 45) and the probe sits one pixel inside each cell.
            EXPECT_EQ(screenAt(4 * j + 139, 4 * i + 46) == tileCentres[0][shapeJ], afterNextBlock)
                << i << "," << j;
        }
    }

    // The option is changed without touching the game record, so the redraw has to notice it by
    // itself.
    options.dropPreview = 0;
    redraw();
    for (int32_t j = 0; j < boxSide; ++j)
        EXPECT_NE(cellCentreOnScreen(preview.column + j, preview.row + 1), tileCentres[2][shapeT]);
}

TEST_F(GameRendererTest, APausedGameShowsAGreyWellTheTextsAndThePausedBannerButNoPieces) {
    playUntilAPieceFalls();
    edit([&](GameRecord& g) { g.frameCount = 10; });
    game.pause();
    screenshot("paused");
    EXPECT_TRUE(wellAllGrey());
    EXPECT_EQ(differencesFromPicture(109, nextPiecesArea), 0);
    EXPECT_EQ(differencesFromBanner(119), 0);
    // This strip lies inside the banner's rectangle but right of the well, which ends at x 87. It
    // differs from the background only while the banner reaches over the panel, and the same strip
    // must be restored after unpausing.
    EXPECT_GT(differencesFromPicture(109, {89, 58, 94, 104}), 0);
    for (const Rect& text : {GameRenderer::nextPieceTextRect, GameRenderer::scoreTitleRect,
                             GameRenderer::scoreRect, GameRenderer::levelRect, GameRenderer::linesRect})
        EXPECT_GT(differencesFromPicture(109, text), 0);

    game.unpause();
    EXPECT_FALSE(wellAllGrey());
    EXPECT_GT(differencesFromPicture(109, nextPiecesArea), 0);
    EXPECT_EQ(differencesFromPicture(109, {89, 58, 94, 104}), 0);
}

TEST_F(GameRendererTest, ALostGameShowsItsBannerAndTheNextPiecesButNoFallingPiece) {
    playUntilAPieceFalls();
    for (int32_t row = 0; row < wellRows; ++row)
        fillRow(row, 2, {0});
    edit([&](GameRecord& g) { g.state = GameState::Spawning; });
    tick();
    ASSERT_EQ(game.record().state, GameState::GameOver);
    // Were they drawn, these would show in the one free column.
    edit([&](GameRecord& g) {
        g.current.load(shapeO, shapeO);
        // The O piece has its blocks in columns 1 and 2 of its box, so column -1 puts them in well
        // columns 0 and 1, the first of which is free.
        g.current.column = -1;
        g.current.row = 2;
        g.preview = g.current;
        g.preview.row = 14;
    });
    redraw();
    screenshot("game_over");
    EXPECT_EQ(differencesFromBanner(118), 0);
    EXPECT_EQ(differencesFromPicture(109, {7, 7, 15, 167}), 0);
    EXPECT_GT(differencesFromPicture(109, nextPiecesArea), 0);

    // The dissolve passes over the banner: row 7 begins on the fifteenth step.
    for (int32_t step = 0; step < 15; ++step)
        tick();
    // Rows start to dissolve two steps apart, row r on step 2 * r + 1, which is 15 for row 7. The
    // pixel tested, (42, 66), lies inside the banner's rectangle, so a bright tile there was drawn
    // over the banner.
    const Point origin = cellOrigin(4, 7);
    EXPECT_EQ(screenAt(origin.x + 3, origin.y + 3), tileCentres[1][2]);
}

TEST_F(GameRendererTest, AWellOnlyRedrawChangesNothingOnScreenOutsideTheWell) {
    playUntilAPieceFalls();
    redraw();
    const PixelView screen = framebuffer();
    // The framebuffer view points at live pixels that the next redraw overwrites, so the earlier
    // screen has to be copied. The const_cast only fits the copy to PixelView; nothing writes
    // through it.
    const std::vector<Pixel> before(screen.pixels, screen.pixels + screen.stride * screen.height);
    const PixelView shown{const_cast<Pixel*>(before.data()), screen.width, screen.height, screen.stride};

    // Another screen drew over the back buffer, and the panel's contents have moved on.
    backBuffer.context()->fillRect(GameRenderer::screenRect, Brush{{255, 0, 255}});
    edit([&](GameRecord& g) {
        g.score = 4321;
        g.lines = 9;
        g.next.load(shapeI, shapeI);
        g.current.shiftLeft(g.playfield);
    });
    redraw(true);

    const Rect well = GameRenderer::wellRect;
    const PixelView after = framebuffer();
    // These four strips, above, below, left and right of the well, together cover all of the
    // screen outside it.
    EXPECT_EQ(differingPixels(after, shown, {0, 0, 176, well.top}), 0);
    EXPECT_EQ(differingPixels(after, shown, {0, well.bottom, 176, 220}), 0);
    EXPECT_EQ(differingPixels(after, shown, {0, well.top, well.left, well.bottom}), 0);
    EXPECT_EQ(differingPixels(after, shown, {well.right, well.top, 176, well.bottom}), 0);
    EXPECT_GT(differingPixels(after, shown, well), 0);
    // Magenta in the window would mean that more of the back buffer was copied than had been
    // composed again.
    for (int32_t y = well.top; y < well.bottom; ++y) {
        for (int32_t x = well.left; x < well.right; ++x)
            ASSERT_NE(screenAt(x, y), (Colour{255, 0, 255})) << x << "," << y;
    }
}

// A tick that changes nothing the screen shows leaves the back buffer and the window alone; a change of
// anything shown draws the well again. A mark painted on the back buffer's well tells which happened.
TEST_F(GameRendererTest, ARedrawOfWhatIsShownAlreadyDrawsNothingAndEachShownChangeDrawsAgain) {
    playUntilAPieceFalls();
    // A single stack cell in the bottom left corner, so that the glint and hidden row cases below
    // change exactly one cell.
    edit([&](GameRecord& g) { g.playfield.setCell(0, 19, 2); });
    redraw();
    const Colour mark{255, 0, 255};
    const Rect& screen = GameRenderer::screenRect;
    const int32_t screenPixels = screen.width() * screen.height();
    auto markBackBuffer = [&] { backBuffer.context()->fillRect(screen, Brush{mark}); };
    auto markedPixels = [&] {
        Bitmap probe(screen.width(), screen.height());
        // The back buffer is copied into a bitmap of its own to be counted. The count runs over
        // width x height consecutive pixels, so it relies on the probe's rows lying end to end.
        DrawingContext(probe.view(), screen).copyBlock(0, 0, screen.width(), screen.height(), *backBuffer.context(), 0, 0);
        const PixelView pixels = probe.view();
        return static_cast<int32_t>(std::count(pixels.pixels, pixels.pixels + screenPixels, mark.toPixel()));
    };
    markBackBuffer();
    edit([&](GameRecord& g) { ++g.frameCount; });
    redraw(true);
    redraw();
    EXPECT_EQ(markedPixels(), screenPixels) << "a tick that changed nothing shown was drawn";
    // The mark is in the back buffer only; finding it at (9, 9), inside the well, would mean an
    // unchanged frame was still copied to the window.
    EXPECT_NE(screenAt(9, 9), mark);

    // Each is drawn again where it changed, and only there.
    struct Case {
        const char* what;
        std::function<void(GameRecord&)> change;
        Rect drawn;
    };
    // The changes are never undone, so each case starts from the picture the one before it left.
    // An empty rectangle asks only that something was drawn. Frame 38 lights cell (0, 19), since 0
    // + 2 * 19 = 38, and leaving out row 19 then takes away that same cell.
    const Case cases[] = {
        {"the piece moved", [](GameRecord& g) { g.current.shiftLeft(g.playfield); }, {}},
        {"the glint reached a stack cell", [](GameRecord& g) { g.frameCount = 2 * 19; }, {7, 159, 15, 167}},
        {"a row of the stack left out", [](GameRecord& g) { g.hiddenRows[19] = 1; }, {7, 159, 15, 167}},
        {"the score changed", [](GameRecord& g) { g.score += 10; }, GameRenderer::scoreRect},
    };
    for (const Case& c : cases) {
        markBackBuffer();
        edit(c.change);
        // The score is in the panel, which a well-only redraw does not bring up to date, so that
        // case asks for the whole frame at once. The full redraw after it must not draw anything
        // beyond the expected rectangle.
        redraw(std::string_view(c.what) != "the score changed");
        redraw();
        const int32_t marked = markedPixels();
        EXPECT_LT(marked, screenPixels) << c.what;
        if (!c.drawn.isEmpty()) {
            // For one cell this is 176 x 220 - 8 x 8 = 38656 marks left.
            EXPECT_EQ(marked, screenPixels - c.drawn.width() * c.drawn.height()) << c.what;
        }
    }
    markBackBuffer();
    options.dropPreview = !options.dropPreview;
    redraw();
    EXPECT_LT(markedPixels(), screenPixels) << "the drop preview switched";
}

TEST_F(GameRendererTest, TheTallLevelPictureShowsOnlyItsTopRows) {
    start(0, 25);
    redraw();
    EXPECT_EQ(renderer.sheet().levelPictureId, 115);
    // The strip is compared at the same coordinates in the picture, so the picture must be neither
    // scaled nor aligned to its bottom edge.
    EXPECT_EQ(differencesFromPicture(115, bottomStrip), 0);
    EXPECT_EQ(differencesFromPicture(115, {0, 0, 176, 5}), 0);
}

TEST_F(GameRendererTest, TheSheetIsBuiltAfreshAfterTheGameScreenWasDeactivated) {
    start();
    redraw();
    EXPECT_EQ(differencesFromPicture(109, bottomStrip), 0);
    // Editing the level alone does not change the picture: the sheet keeps the one it was built
    // with until it is released, and only the rebuild below picks 110 for level 5.
    edit([&](GameRecord& g) { g.level = 5; });
    redraw();
    EXPECT_EQ(differencesFromPicture(109, bottomStrip), 0);

    game.onDeactivate();
    EXPECT_FALSE(renderer.sheet().exists());
    // Counted as a difference, because pictures were already loaded for the first sheet.
    const int64_t loads = picturesLoaded();
    redraw();
    EXPECT_EQ(picturesLoaded() - loads, 4);
    EXPECT_EQ(renderer.sheet().levelPictureId, 110);
    EXPECT_EQ(differencesFromPicture(110, bottomStrip), 0);
    game.pause();
    EXPECT_EQ(differencesFromBanner(119), 0);
}

TEST_F(GameRendererTest, PanelTextsAreWrittenInTheirFontsAndColoursAndCutAtTheirRectangles) {
    start();
    edit([&](GameRecord& g) {
        g.score = 1234567;
        g.level = 3;
        g.lines = 1;
    });
    redraw();

    // The same texts written by hand over the same background.
    Bitmap expected = loadPicture(109);
    DrawingContext context;
    context.selectBitmap(&expected);
    context.setTransparentText(true);
    context.selectFont(&backBuffer.normalFont);
    context.setTextColour({255, 255, 255});
    const uint32_t centred = DT_CENTER | DT_VCENTER;
    context.drawText("Next Piece:", GameRenderer::nextPieceTextRect, DT_CENTER);
    context.drawText("Score", GameRenderer::scoreTitleRect, centred);
    context.drawText("Level 3", GameRenderer::levelRect, centred);
    context.drawText("1 Lines", GameRenderer::linesRect, centred);
    context.selectFont(&backBuffer.boldFont);
    context.setTextColour({255, 255, 0});
    context.drawText("1234567", GameRenderer::scoreRect, centred);
    // The last rectangle stands for the "Next Piece:" line. It stops at y 19, above the blocks of
    // the next piece, which the hand-written picture lacks.
    for (const Rect& text : {GameRenderer::scoreTitleRect, GameRenderer::scoreRect, GameRenderer::levelRect,
                             GameRenderer::linesRect, Rect{96, 7, 172, 19}}) {
        EXPECT_GT(differencesFromPicture(109, text), 0);
        EXPECT_EQ(differingPixels(framebuffer(), expected.view(), text), 0)
            << text.left << "," << text.top;
    }
    // The back buffer is left with the normal font selected.
    EXPECT_EQ(backBuffer.context()->textExtent("Score"), backBuffer.normalFont.measure("Score"));

    // Texts far too wide and a font taller than the rectangles: nothing shows outside them.
    edit([&](GameRecord& g) {
        // The extreme values also try the number formatting: INT32_MIN is written with its sign,
        // eleven characters long.
        g.score = INT32_MAX;
        g.level = INT32_MIN;
        g.lines = 2000000000;
    });
    redraw();
    const Bitmap background = loadPicture(109);
    const Rect panel{89, 0, 176, 168};
    const Rect afterNext{138, 45, 154, 61};
    int32_t outside = 0;
    for (int32_t y = panel.top; y < panel.bottom; ++y) {
        for (int32_t x = panel.left; x < panel.right; ++x) {
            // The piece after next is drawn outside the text rectangles, so its 16 x 16 box is
            // exempt too.
            bool inText = afterNext.contains({x, y});
            for (const Rect& text :
                 {GameRenderer::nextPieceTextRect, GameRenderer::scoreTitleRect, GameRenderer::scoreRect,
                  GameRenderer::levelRect, GameRenderer::linesRect})
                inText = inText || text.contains({x, y});
            if (!inText)
                outside += framebuffer().row(y)[x] != background.view().row(y)[x];
        }
    }
    EXPECT_EQ(outside, 0);
    // Texts that were dropped altogether would also leave nothing outside, so each must still show
    // within its rectangle.
    for (const Rect& text : {GameRenderer::scoreRect, GameRenderer::levelRect, GameRenderer::linesRect})
        EXPECT_GT(differencesFromPicture(109, text), 0);
    screenshot("panel_texts_cut");
}

} // namespace
