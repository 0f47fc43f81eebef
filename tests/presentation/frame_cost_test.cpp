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
    game.delayTicks = 0;
    GameView& view = game.view();
    struct Frame {
        std::string name;
        std::function<void()> draw;
    };
    const std::vector<Frame> frames = {
        {"falling ticks",
         [&] {
             for (int32_t i = 0; i < 20; ++i)
                 tick();
         }},
        {"full", [&] { view.redraw(nullptr, true, false, -1); }},
        {"row clear",
         [&] {
             view.redraw(nullptr, false, false, 18);
             view.drawShrunkRow(18, 17, 0, 80, TileStyle::Normal);
             view.drawShrunkRowScattered(19, 42, 76, TileStyle::Bright);
             view.present(nullptr, false);
         }},
        {"paused",
         [&] {
             game.paused = 1;
             view.redraw(nullptr, true, false, -1);
             game.paused = 0;
         }},
        {"game over",
         [&] {
             game.state = GameState::GameOver;
             view.redraw(nullptr, false, false, -1);
             view.drawShrunkRowScattered(0, 64, 20, TileStyle::Bright);
             view.present(nullptr, false);
             game.state = GameState::Falling;
         }},
    };
    for (const Frame& frame : frames)
        frame.draw();
    for (const Frame& frame : frames) {
        const int64_t pictures = picturesLoaded();
        const int64_t normalGlyphs = backBuffer.normalFont.rasterizations();
        const int64_t boldGlyphs = backBuffer.boldFont.rasterizations();
        startCountingAllocations();
        frame.draw();
        EXPECT_EQ(stopCountingAllocations(), 0) << frame.name;
        EXPECT_EQ(picturesLoaded(), pictures) << frame.name;
        EXPECT_EQ(backBuffer.normalFont.rasterizations(), normalGlyphs) << frame.name;
        EXPECT_EQ(backBuffer.boldFont.rasterizations(), boldGlyphs) << frame.name;
    }
}

} // namespace
