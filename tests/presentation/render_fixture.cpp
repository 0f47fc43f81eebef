/*
 * Runs a game against the host's clock and reads back the pixels that its renderer painted. The
 * constructor opens the window and creates the back buffer before the renderer is given both. A
 * test then calls start, moves the game on with tick or changes its record through edit, and
 * compares the framebuffer with colours or pictures.
 */
#include "tests/presentation/render_fixture.h"

#include "platform/graphics/picture.h"
#include "tests/support/screenshot.h"

int32_t differingPixels(const PixelView& a, const Rect& area, const PixelView& b, Point bFrom) {
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // `area` is in the coordinates of `a`, and `b` is shifted to match. With area starting at
        // (10, 20) and bFrom (0, 0), pixel (12, 21) of `a` is compared with (2, 1) of `b`. Nothing
        // is cut, so both must cover the area.
        for (int32_t x = area.left; x < area.right; ++x)
            count += a.row(y)[x] != b.row(bFrom.y + y - area.top)[bFrom.x + x - area.left];
    }
    return count;
}

int32_t differingPixels(const PixelView& a, const PixelView& b, const Rect& area) {
    return differingPixels(a, area, b, {area.left, area.top});
}

RenderTest::RenderTest() {
    window = makeWindow("Zandrop");
    backBuffer.createBackBuffer();
    renderer.showIn(window, backBuffer);
}

RenderTest::~RenderTest() {
    destroyWindow(window);
}

void RenderTest::start(int32_t junkRowCount, int32_t startLevel) {
    game.newGame(window, backBuffer.context(), junkRowCount, startLevel);
}

void RenderTest::tick() {
    // The clock moves on before the timer call, so the game finds a full period gone by.
    host.advance(gameTimerPeriodMs);
    game.onTimer(gameTimerId);
}

bool RenderTest::tickUntil(GameState wanted, int32_t limit) {
    // The state is tested before each tick, so a state already reached costs none.
    for (int32_t i = 0; i < limit && game.record().state != wanted; ++i)
        tick();
    return game.record().state == wanted;
}

void RenderTest::redraw(bool wellOnly) {
    renderer.redraw(game.record(), nullptr, true, wellOnly, -1);
}

void RenderTest::placePiece(PieceShape shape, int32_t column, int32_t row) {
    edit([&](GameRecord& g) { placePieceIn(g, shape, column, row); });
}

void RenderTest::fillRow(int32_t row, TileColour colour, std::initializer_list<int32_t> gaps) {
    edit([&](GameRecord& g) { fillRowIn(g, row, colour, gaps); });
}

Colour RenderTest::cellCentreOnScreen(int32_t column, int32_t row) const {
    const Point origin = cellOrigin(column, row);
    return screenAt(origin.x + 4, origin.y + 4);
}

int32_t RenderTest::differencesFromPicture(int32_t id, const Rect& area) const {
    const Bitmap picture = loadPicture(id);
    return differingPixels(framebuffer(), picture.view(), area);
}

void RenderTest::screenshot(std::string_view name) const {
    const PixelView screen = framebuffer();
    // Only the size is cut to 176 by 220. The stride stays the framebuffer's, so rows are still
    // found if it is wider.
    saveScreenshot({screen.pixels, 176, 220, screen.stride}, name);
}
