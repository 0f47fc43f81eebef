// The whole program's ticks through its own message loop on the headless host, as the desktop bench
// plays them on a real display: ten seconds of a level-1 and of a level-20 game given a move a
// second, and the game-over animation. Only that part of each run is timed; the counters say how much
// of the screen each tick hands the host, which scales it and sends it on to the display.
#include "app/commands.h"
#include "app/program.h"
#include "platform/host/headless/headless_host.h"
#include "platform/windows/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed part is counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

constexpr uint64_t gameStart = 2000;
constexpr uint64_t playedMs = 10000;
constexpr uint64_t droppingMs = 60000;

// The menu's Level item that starts a game there.
uint32_t levelCommand(int32_t level) {
    return std::find_if(levelItems.begin(), levelItems.end(), [level](const LevelItem& item) {
               return item.level == level;
           })->command;
}

struct Run {
    int32_t level;
    // Left and Right in turn once a second, or Down twice every half second until the game is lost.
    bool dropping;
    // Whether the part to time runs now.
    std::function<bool(const GameScreen& game, uint64_t time)> measuring;
};

// Starts the game at its time, and times only what `measuring` picks; shows nothing itself.
class MeasuringHost : public HeadlessHost {
public:
    MeasuringHost(benchmark::State& state, const Run& run) : m_state(state), m_run(run) {}

    bool waitEvent(int32_t timeoutMs, InputEvent& event) override {
        if (!m_started && time() >= gameStart) {
            m_started = true;
            postMessage(findWindow("Zandrop", "Zandrop"), WM_COMMAND, levelCommand(m_run.level), 0);
        }
        const GameScreen& game = program->objects().gameScreen;
        const bool now = m_started && m_run.measuring(game, time());
        if (now != m_timing) {
            if (now) {
                m_state.ResumeTiming();
                m_fromTick = game.record().frameCount;
            } else {
                m_state.PauseTiming();
                ticks += game.record().frameCount - m_fromTick;
            }
            m_timing = now;
            CALLGRIND_TOGGLE_COLLECT;
        }
        return HeadlessHost::waitEvent(timeoutMs, event);
    }
    void showFramebuffer(std::span<const Pixel>, const Rect& changed) override {
        if (m_timing) {
            pixelsShown += changed.width() * changed.height();
            ++frames;
        }
    }

    Program* program = nullptr;
    int64_t ticks = 0;
    int64_t pixelsShown = 0;
    int64_t frames = 0;

private:
    benchmark::State& m_state;
    const Run& m_run;
    bool m_started = false;
    bool m_timing = false;
    int32_t m_fromTick = 0;
};

void playProgram(benchmark::State& state, const Run& run) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zandrop-program-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path registry = folder / "registry.reg";
    int64_t ticks = 0;
    int64_t pixels = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A player who has reached level 20 once, so that a game can start there.
        std::ofstream(registry) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n"
                                   "\"HighestLevel\"=dword:00000014\n";
        MeasuringHost host(state, run);
        const uint64_t end = gameStart + (run.dropping ? droppingMs : playedMs + 1000);
        for (uint64_t t = gameStart + 500; t < end; t += run.dropping ? 500 : 1000) {
            host.press(t, run.dropping ? VK_DOWN : (t / 1000) % 2 ? VK_LEFT : VK_RIGHT, 30);
            if (run.dropping)
                host.press(t + 80, VK_DOWN, 30);
        }
        host.requestClose(end);
        {
            Program program(host, registry);
            host.program = &program;
            program.run();
        }
        ticks += host.ticks;
        pixels += host.pixelsShown;
        frames += host.frames;
        state.ResumeTiming();
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    const auto perTick = [&](int64_t count) { return static_cast<double>(count) / static_cast<double>(ticks); };
    state.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    // The time of a tick, from the time measured over all of them.
    state.counters["s/tick"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames/tick"] = perTick(frames);
    state.counters["pixels/tick"] = perTick(pixels);
}

bool playing(const GameScreen&, uint64_t time) {
    return time >= gameStart + 1000 && time < gameStart + 1000 + playedMs;
}

bool dissolving(const GameScreen& game, uint64_t) {
    return game.record().state == GameState::GameOver && !game.gameOverEffect().isFinished();
}

void levelOneGame(benchmark::State& state) { playProgram(state, {1, false, playing}); }
BENCHMARK(levelOneGame)->Unit(benchmark::kMillisecond);

void levelTwentyGame(benchmark::State& state) { playProgram(state, {20, false, playing}); }
BENCHMARK(levelTwentyGame)->Unit(benchmark::kMillisecond);

void gameOverAnimation(benchmark::State& state) { playProgram(state, {20, true, dissolving}); }
BENCHMARK(gameOverAnimation)->Unit(benchmark::kMillisecond);

} // namespace
