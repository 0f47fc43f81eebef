// The row-clear and game-over animations as they reach the screen.
#include "platform/graphics/picture.h"
#include "tests/presentation/render_fixture.h"

#include <gtest/gtest.h>

namespace {

class EffectsDrawingTest : public RenderTest {
protected:
    // The screen pixel that shows the centre of a tile shrunk to `side` in the cell of that column and
    // row moved by (dx, dy).
    Colour shrunkCentre(int32_t column, int32_t row, int32_t side, int32_t dx, int32_t dy) const {
        const Point origin = cellOrigin(column, row);
        const int32_t inset = (8 - side) / 2;
        // Destination pixel side / 2 - 1 takes source pixel 3 or 4, both of the tile's centre colour.
        const int32_t centre = side > 2 ? side / 2 - 1 : 0;
        return screenAt(origin.x + inset + dx + centre, origin.y + inset + dy + centre);
    }

    // A vertical I piece dropped into column 0 of the well.
    void dropIntoColumnZero() {
        edit([](GameRecord& g) {
            g.current.load(shapeI, shapeI);
            g.current.row = 10;
            g.current.rotateClockwise(Playfield{});
            int32_t boxColumn = 0;
            while (g.current.cells[static_cast<size_t>(boxColumn)] == emptyCell &&
                   g.current.cells[static_cast<size_t>(boxSide + boxColumn)] == emptyCell)
                ++boxColumn;
            g.current.column = -boxColumn;
            g.current.row = 0;
            g.state = GameState::Falling;
            g.delayTicks = 0;
        });
        game.hardDrop();
    }
};

TEST_F(EffectsDrawingTest, AClearedRowShrinksAndSlidesRightLeavingItsPlaceEmpty) {
    start();
    ASSERT_TRUE(tickUntil(GameState::Falling));
    edit([&](GameRecord& g) { g.frameCount = 100; });
    fillRow(19, 2, {4, 5});
    placePiece(shapeO, 3, 17);
    game.hardDrop();
    ASSERT_EQ(game.record().state, GameState::ClearingRow);
    tick();
    ASSERT_NE(game.rowClearEffect(), nullptr);
    for (int32_t column : {0, 3, 4, 9})
        EXPECT_EQ(shrunkCentre(column, 19, 8, 0, 0), tileCentres[0][column == 4 ? shapeO : 2]) << column;

    tick(); // frame 2: side 6, 17 pixels to the right
    screenshot("row_clear");
    for (int32_t column : {0, 3, 4, 9})
        EXPECT_EQ(shrunkCentre(column, 19, 6, 17, 0), tileCentres[0][column == 4 ? shapeO : 2]) << column;
    const Bitmap background = loadPicture(109);
    EXPECT_EQ(differingPixels(framebuffer(), {7, 159, 25, 167}, background.view(), {7, 159}), 0);
    EXPECT_EQ(cellCentreOnScreen(4, 18), tileCentres[0][shapeO]);
}

TEST_F(EffectsDrawingTest, TheFourthRowOfOneDropBurstsIntoFourBrightCopiesThatLeaveTheWell) {
    start();
    ASSERT_TRUE(tickUntil(GameState::Falling));
    for (int32_t row = 16; row < wellRows; ++row)
        fillRow(row, 2, {0});
    dropIntoColumnZero();
    ASSERT_EQ(game.record().state, GameState::ClearingRow);
    for (int32_t i = 0; i < 200 && !(game.rowClearEffect() && game.rowClearEffect()->scatter); ++i)
        tick();
    ASSERT_NE(game.rowClearEffect(), nullptr);
    ASSERT_TRUE(game.rowClearEffect()->scatter);
    ASSERT_EQ(game.rowClearEffect()->row, 19);
    // Frame 1 shows the four copies on top of each other in the row's own place.
    EXPECT_EQ(shrunkCentre(0, 19, 8, 0, 0), tileCentres[1][shapeI]);
    EXPECT_EQ(shrunkCentre(5, 19, 8, 0, 0), tileCentres[1][2]);

    for (int32_t frame = 2; frame <= 4; ++frame)
        tick(); // frame 4: side 6, 42 pixels along each diagonal
    screenshot("fourth_row_scatter");
    EXPECT_EQ(shrunkCentre(0, 19, 6, 42, -42), tileCentres[1][shapeI]);
    EXPECT_EQ(shrunkCentre(9, 19, 6, -42, -42), tileCentres[1][2]);
    // Below the well, over the side panel: nothing clips the copies.
    EXPECT_EQ(shrunkCentre(0, 19, 6, 42, 42), tileCentres[1][shapeI]);
    EXPECT_EQ(shrunkCentre(9, 19, 6, 42, -42), tileCentres[1][2]);
    EXPECT_EQ(shrunkCentre(5, 19, 6, -42, 42), tileCentres[1][2]);
}

TEST_F(EffectsDrawingTest, ALostGameDissolvesRowByRowFlyingApartAtHighLevels) {
    start(0, 20);
    ASSERT_TRUE(tickUntil(GameState::Falling));
    for (int32_t row = 0; row < wellRows; ++row)
        fillRow(row, 5, {0});
    edit([&](GameRecord& g) {
        g.state = GameState::Spawning;
        g.delayTicks = 0;
        g.frameCount = 100;
    });
    tick();
    ASSERT_EQ(game.record().state, GameState::GameOver);
    for (int32_t step = 0; step < 4; ++step)
        tick();
    // Row 0 after four steps: 60 percent, side 4, 40 x 20 x 4 / 100 = 32 pixels along each diagonal;
    // row 1 after two: 80 percent, side 6, 16 pixels.
    screenshot("game_over_dissolve");
    EXPECT_EQ(shrunkCentre(1, 0, 4, 32, 32), tileCentres[1][5]);
    EXPECT_EQ(shrunkCentre(9, 0, 4, -32, 32), tileCentres[1][5]);
    EXPECT_EQ(shrunkCentre(2, 1, 6, 16, 16), tileCentres[1][5]);
    // Hidden rows leave the stack; the rest stays.
    const Bitmap background = loadPicture(113);
    EXPECT_EQ(differingPixels(framebuffer(), {7, 7, 15, 15}, background.view(), {7, 7}), 0);
    EXPECT_EQ(cellCentreOnScreen(5, 15), tileCentres[0][5]);
    EXPECT_EQ(cellCentreOnScreen(2, 2), tileCentres[0][5]);
}

} // namespace
