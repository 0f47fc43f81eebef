// The game screen's frames as the game timer asks for them, drawn by its own renderer into the back
// buffer and copied to a window of the headless handheld. One game tick is 33 ms.
#include "engine/game_screen.h"
#include "platform/host/headless/headless_host.h"
#include "platform/system/system.h"
#include "platform/windows/window.h"
#include "presentation/back_buffer.h"
#include "presentation/game_renderer.h"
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
    GameRenderer renderer{options};
    GameScreen game{keys, options, renderer};
    // The position drawn: the game's record once it is in play.
    GameRecord position;

    // A game in play at `level` with a piece falling over a half-full well, every frame drawn once.
    explicit GameOnHandheld(int32_t level) {
        registerClass({"Bench", defaultWindowProcedure, 0, whiteBrush});
        window = createWindow(0, "Bench", "Zandrop", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, noWindow);
        backBuffer.createBackBuffer();
        renderer.showIn(window, backBuffer);
        game.newGame(window, backBuffer.context(), 10, level);
        while (game.record().state != GameState::Falling)
            tick();
        position = game.record();
        position.delayTicks = 0;
        for (int32_t row = 10; row < wellRows; ++row) {
            for (int32_t column = 0; column < wellColumns; ++column)
                position.playfield.setCell(column, row, static_cast<TileColour>((row + column) % 8));
        }
        position.score = 123456;
        renderer.redraw(position, nullptr, toWindow, wholeScreen, noRowLeftOut);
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
        g.renderer.redraw(g.position, nullptr, toWindow, wellArea, noRowLeftOut);
}
BENCHMARK(wellOnlyRedraw);

void fullRedraw(benchmark::State& state) {
    GameOnHandheld g(1);
    for (auto _ : state)
        g.renderer.redraw(g.position, nullptr, toWindow, wholeScreen, noRowLeftOut);
}
BENCHMARK(fullRedraw);

// Argument 1: the fourth row of one drop, in four bright copies.
void rowClearFrame(benchmark::State& state) {
    GameOnHandheld g(1);
    const bool scatter = state.range(0) != 0;
    GameRenderer& view = g.renderer;
    const Playfield& playfield = g.position.playfield;
    for (auto _ : state) {
        view.redraw(g.position, nullptr, bufferOnly, wholeScreen, 19);
        if (scatter)
            view.drawShrunkRowScattered(playfield, 19, 42, 76, TileStyle::Bright);
        else
            view.drawShrunkRow(playfield, 19, 17, 0, 80, TileStyle::Normal);
        view.present(nullptr, wholeScreen);
    }
}
BENCHMARK(rowClearFrame)->Arg(0)->Arg(1);

// The busiest dissolve: level 20, five rows in four copies each, on step 20 of the animation.
void gameOverFrame(benchmark::State& state) {
    GameOnHandheld g(20);
    GameRecord& game = g.position;
    for (int32_t row = 0; row < wellRows; ++row) {
        for (int32_t column = 1; column < wellColumns; ++column)
            game.playfield.setCell(column, row, static_cast<TileColour>(row % 8));
    }
    game.state = GameState::GameOver;
    GameOverEffect effect;
    effect.reset(20);
    for (int32_t step = 0; step < 20; ++step)
        effect.step(g.renderer, game.playfield, game.hiddenRows);
    const GameOverEffect startEffect = effect;
    const GameRecord start = game;
    for (auto _ : state) {
        effect = startEffect;
        game = start;
        DrawingContext* context = windowContext(g.window);
        g.renderer.redraw(game, context, bufferOnly, wholeScreen, noRowLeftOut);
        effect.step(g.renderer, game.playfield, game.hiddenRows);
        g.renderer.present(context, wholeScreen);
        releaseWindowContext(g.window, context);
    }
}
BENCHMARK(gameOverFrame);

} // namespace
