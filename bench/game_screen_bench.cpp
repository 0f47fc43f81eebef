// The game screen's frames as the game timer asks for them, drawn by its own renderer into the back
// buffer and copied to a window of the headless handheld. One game tick is 33 ms.
#include "engine/game_screen.h"
#include "platform/host/headless_host.h"
#include "platform/system.h"
#include "platform/window.h"
#include "presentation/back_buffer.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct GameOnHandheld {
    HeadlessHost host;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrop-bench-" + std::to_string(getpid()));
    System system{host, folder / "registry.reg"};
    WindowHandle window = noWindow;
    BackBuffer backBuffer;
    ControlKeys keys;
    GameOptions options;
    GameScreen game{keys, options};

    // A game in play at `level` with a piece falling over a half-full well, every frame drawn once.
    explicit GameOnHandheld(int32_t level) {
        registerClass({"Bench", defaultWindowProcedure, 0, whiteBrush});
        window = createWindow(0, "Bench", "Zandrop", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, noWindow);
        backBuffer.createBackBuffer();
        game.ownRenderer().useBoldFont(&backBuffer.boldFont);
        game.newGame(window, backBuffer.context(), 10, level);
        while (game.state != GameState::Falling)
            tick();
        game.delayTicks = 0;
        for (int32_t row = 10; row < wellRows; ++row) {
            for (int32_t column = 0; column < wellColumns; ++column)
                game.playfield.setCell(column, row, static_cast<TileColour>((row + column) % 8));
        }
        game.score = 123456;
        game.view().redraw(nullptr, true, false, -1);
    }
    ~GameOnHandheld() {
        game.onDeactivate();
        destroyWindow(window);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    void tick() {
        host.advance(gameTimerPeriodMs);
        game.onTimer(gameTimerId);
    }
};

// The frequent frame: only the well, copied to the window.
void wellOnlyRedraw(benchmark::State& state) {
    GameOnHandheld g(1);
    for (auto _ : state)
        g.game.view().redraw(nullptr, true, true, -1);
}
BENCHMARK(wellOnlyRedraw);

void fullRedraw(benchmark::State& state) {
    GameOnHandheld g(1);
    for (auto _ : state)
        g.game.view().redraw(nullptr, true, false, -1);
}
BENCHMARK(fullRedraw);

// Argument 1: the fourth row of one drop, in four bright copies.
void rowClearFrame(benchmark::State& state) {
    GameOnHandheld g(1);
    const bool scatter = state.range(0) != 0;
    GameView& view = g.game.view();
    for (auto _ : state) {
        view.redraw(nullptr, false, false, 19);
        if (scatter)
            view.drawShrunkRowScattered(19, 42, 76, TileStyle::Bright);
        else
            view.drawShrunkRow(19, 17, 0, 80, TileStyle::Normal);
        view.present(nullptr, false);
    }
}
BENCHMARK(rowClearFrame)->Arg(0)->Arg(1);

// The busiest dissolve: level 20, five rows in four copies each, on step 20 of the animation.
void gameOverFrame(benchmark::State& state) {
    GameOnHandheld g(20);
    GameScreen& game = g.game;
    for (int32_t row = 0; row < wellRows; ++row) {
        for (int32_t column = 1; column < wellColumns; ++column)
            game.playfield.setCell(column, row, static_cast<TileColour>(row % 8));
    }
    game.state = GameState::GameOver;
    game.gameOverEffect.reset(20);
    for (int32_t step = 0; step < 20; ++step)
        game.gameOverEffect.step(game);
    const GameOverEffect effect = game.gameOverEffect;
    const Playfield playfield = game.playfield;
    const auto hiddenRows = game.hiddenRows;
    for (auto _ : state) {
        game.gameOverEffect = effect;
        game.playfield = playfield;
        game.hiddenRows = hiddenRows;
        DrawingContext* context = windowContext(g.window);
        game.view().redraw(context, false, false, -1);
        game.gameOverEffect.step(game);
        game.view().present(context, false);
        releaseWindowContext(g.window, context);
    }
}
BENCHMARK(gameOverFrame);

} // namespace
