// What drawing a frame costs besides pixels: no heap allocation, no picture decoded, no glyph
// rasterized again.
#include "platform/graphics/picture.h"
#include "tests/presentation/render_fixture.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using FrameCostTest = RenderTest;

TEST_F(FrameCostTest, FramesOfEveryKindAllocateDecodeAndRasterizeNothingOnceDrawnBefore) {
    start(4);
    ASSERT_TRUE(tickUntil(GameState::Falling));
    edit([&](GameRecord& g) { g.delayTicks = 0; });
    const GameRecord& played = game.record();
    struct Frame {
        std::string name;
        std::function<void()> draw;
    };
    const std::vector<Frame> frames = {
        {"falling ticks",
         [&] {
             // Goes through the game's own tick instead of calling the renderer, so the game logic
             // of a tick is held to the same limits.
             for (int32_t i = 0; i < 20; ++i)
                 tick();
         }},
        {"full", [&] { renderer.redraw(played, nullptr, true, false, -1); }},
        {"row clear",
         [&] {
             // The effect rows are drawn between the redraw and the closing present, the order in
             // which a row clear is put together.
             renderer.redraw(played, nullptr, false, false, 18);
             renderer.drawShrunkRow(played.playfield, 18, 17, 0, 80, TileStyle::Normal);
             renderer.drawShrunkRowScattered(played.playfield, 19, 42, 76, TileStyle::Bright);
             renderer.present(nullptr, false);
         }},
        {"paused",
         [&] {
             // This copy is made inside the counted span, so copying a GameRecord must not touch
             // the heap either.
             GameRecord paused = played;
             paused.paused = 1;
             renderer.redraw(paused, nullptr, true, false, -1);
         }},
        {"game over",
         [&] {
             GameRecord over = played;
             over.state = GameState::GameOver;
             renderer.redraw(over, nullptr, false, false, -1);
             renderer.drawShrunkRowScattered(over.playfield, 0, 64, 20, TileStyle::Bright);
             renderer.present(nullptr, false);
         }},
    };
    // The first pass may load pictures, rasterize glyphs and grow buffers; only the second pass is
    // measured.
    for (const Frame& frame : frames)
        frame.draw();
    for (const Frame& frame : frames) {
        const int64_t pictures = picturesLoaded();
        const int64_t normalGlyphs = backBuffer.normalFont.rasterizations();
        const int64_t boldGlyphs = backBuffer.boldFont.rasterizations();
        // Counting starts after the baselines are read and stops inside the first expectation,
        // before a failure message is built, so the test's own work stays out of the count.
        startCountingAllocations();
        frame.draw();
        EXPECT_EQ(stopCountingAllocations(), 0) << frame.name;
        EXPECT_EQ(picturesLoaded(), pictures) << frame.name;
        EXPECT_EQ(backBuffer.normalFont.rasterizations(), normalGlyphs) << frame.name;
        EXPECT_EQ(backBuffer.boldFont.rasterizations(), boldGlyphs) << frame.name;
    }
}

} // namespace
