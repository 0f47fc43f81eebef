#pragma once
// A game on the headless handheld drawing with the program's renderer into a real back buffer, so
// that tests can read what reached the screen.
#include "engine/game_screen.h"
#include "platform/graphics/bitmap.h"
#include "presentation/back_buffer.h"
#include "presentation/game_renderer.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "tests/support/game_position.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/tile_centres.h"

#include <array>
#include <initializer_list>
#include <string_view>

// The top-left pixel of the well cell of that column and row.
constexpr Point cellOrigin(int32_t column, int32_t row) {
    return {8 * column + 7, 8 * row + 7};
}

// How many pixels of `area` differ between two surfaces, each read at the same place.
int32_t differingPixels(const PixelView& a, const PixelView& b, const Rect& area);
// The same, with `b` read from `bFrom` onward.
int32_t differingPixels(const PixelView& a, const Rect& area, const PixelView& b, Point bFrom);

class RenderTest : public PlatformTest {
protected:
    RenderTest();
    ~RenderTest() override;

    void start(int32_t junkRowCount = 0, int32_t startLevel = 1);
    template <typename Change>
    void edit(Change change) {
        editGame(game, change);
    }
    void tick();
    bool tickUntil(GameState wanted, int32_t limit = 2000);
    // The game's own redraw with a copy to the window and no row left out.
    void redraw(bool wellOnly = false);
    // Puts a piece in play at (column, row) in its entry form, past its entry delay.
    void placePiece(PieceShape shape, int32_t column, int32_t row);
    void fillRow(int32_t row, TileColour colour, std::initializer_list<int32_t> gaps = {});

    Colour cellCentreOnScreen(int32_t column, int32_t row) const;
    // How many pixels of `area` on the screen differ from the same place of the level picture `id`.
    int32_t differencesFromPicture(int32_t id, const Rect& area) const;
    void screenshot(std::string_view name) const;

    WindowHandle window = noWindow;
    ControlKeys keys;
    GameOptions options;
    BackBuffer backBuffer;
    GameRenderer renderer{options};
    GameScreen game{keys, options, renderer};
};
