// Frames drawn only where they change are the frames drawn whole: every call of a game is played to
// the program's renderer and to a second one that forgets all it knows before each redraw, so that it
// composes and copies all that the call names, into a window of its own; after every tick, key and
// paint the two windows must hold the same pixels.
#include "tests/presentation/render_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WholeFrameView : public GameView {
public:
    WholeFrameView(GameRenderer& renderer, const GameOptions& options, WindowHandle window)
        : m_renderer(renderer), m_whole(options) {
        m_window.selectBitmap(&pixels);
        m_backBuffer.createBackBuffer();
        m_whole.showIn(window, m_backBuffer);
    }

    void redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                int32_t skipRow) override {
        m_renderer.redraw(game, target, copyToWindow, wellOnly, skipRow);
        m_whole.forgetLevelPicture();
        m_whole.redraw(game, &m_window, copyToWindow, wellOnly, skipRow);
    }
    void present(DrawingContext* target, bool wellOnly) override {
        m_renderer.present(target, wellOnly);
        m_whole.present(&m_window, wellOnly);
    }
    void drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                       TileStyle style) override {
        m_renderer.drawShrunkRow(playfield, row, dx, dy, percent, style);
        m_whole.drawShrunkRow(playfield, row, dx, dy, percent, style);
    }
    void forgetLevelPicture() override {
        m_renderer.forgetLevelPicture();
        m_whole.forgetLevelPicture();
    }
    bool chooseLevelBackground(int32_t level) override {
        m_whole.chooseLevelBackground(level);
        return m_renderer.chooseLevelBackground(level);
    }
    void releaseDrawing() override {
        m_renderer.releaseDrawing();
        m_whole.releaseDrawing();
    }

    // The window the whole frames are copied to.
    Bitmap pixels{176, 220};

private:
    GameRenderer& m_renderer;
    GameRenderer m_whole;
    BackBuffer m_backBuffer;
    DrawingContext m_window;
};

class FrameIdentityTest : public RenderTest {
protected:
    // What differs between the program's window and the whole frames, checked after each step.
    void expectSameFrames(const std::string& step) {
        const int32_t differing = differingPixels(framebuffer(), whole.pixels.view(), GameRenderer::screenRect);
        EXPECT_EQ(differing, 0) << step;
        if (differing != 0 && !failed) {
            failed = true;
            screenshot("frame_identity_" + std::to_string(played.record().level));
        }
    }
    void playTick(const std::string& step) {
        host.advance(gameTimerPeriodMs);
        played.onTimer(gameTimerId);
        expectSameFrames(step + ", frame " + std::to_string(played.record().frameCount));
    }
    void playTicks(int32_t count, const std::string& step) {
        for (int32_t i = 0; i < count; ++i)
            playTick(step);
    }
    void playKey(uint32_t key, const std::string& step) {
        played.onKeyDown(key, false);
        played.onKeyUp(key);
        expectSameFrames(step);
    }
    template <typename Change>
    void change(Change change) {
        editGame(played, change);
    }
    void lockIntoColumnZero(int32_t fullRows) {
        change([&](GameRecord& g) {
            for (int32_t row = wellRows - fullRows; row < wellRows; ++row)
                fillRowIn(g, row, static_cast<TileColour>(row % 7), {0});
            placePieceIn(g, shapeI, -2, wellRows - 4, 1);
        });
        playTicks(120, std::to_string(fullRows) + " rows cleared");
    }

    WholeFrameView whole{renderer, options, window};
    GameScreen played{keys, options, whole};
    bool failed = false;
};

TEST_F(FrameIdentityTest, EveryFrameOfEveryKindIsTheWholeFrame) {
    // Below 10 the game-over rows shrink in place, then fly sideways, in two copies, and in four.
    for (int32_t level : {1, 12, 17, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        failed = false;
        played.newGame(window, backBuffer.context(), 6, level);
        playTicks(40, "the first piece");
        for (uint32_t key : {VK_LEFT, VK_LEFT, VK_RETURN, VK_RIGHT, VK_UP, VK_DOWN})
            playKey(key, "key " + std::to_string(key));
        playTicks(200, "falling and locking");
        lockIntoColumnZero(4);
        lockIntoColumnZero(1);
        ASSERT_GE(played.record().lines, 5);
        // A tenth line raises the level and may change the picture.
        change([](GameRecord& g) { g.lines = 9; });
        lockIntoColumnZero(1);
        ASSERT_EQ(played.record().level, level + 1);
        played.pause();
        expectSameFrames("paused");
        played.unpause();
        expectSameFrames("unpaused");
        {
            DrawingContext* paint = windowContext(window);
            paint->fillRect(GameRenderer::screenRect, whiteBrush);
            played.onPaint(paint);
            releaseWindowContext(window, paint);
        }
        expectSameFrames("painted");
        change([](GameRecord& g) {
            for (int32_t row = 2; row < wellRows; ++row)
                fillRowIn(g, row, static_cast<TileColour>(row % 8), {row % wellColumns});
            g.state = GameState::Spawning;
            g.delayTicks = 0;
        });
        playTicks(70, "lost");
        ASSERT_EQ(played.record().state, GameState::GameOver);
        ASSERT_TRUE(played.gameOverEffect().isFinished());
        played.onDeactivate();
    }
}

} // namespace
