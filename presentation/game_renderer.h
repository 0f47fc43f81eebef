#pragma once
// Draws the game screen from the game screen's own fields: everything is copied from the sprite sheet
// into the back buffer (the game screen's surface) and from there to the window, whole or only the
// well. Pixels; rectangles exclude their right column and bottom row.
#include "engine/game_view.h"
#include "platform/geometry.h"
#include "presentation/sprite_sheet.h"

class Font;
class GameScreen;
class TilePainter;

class GameRenderer : public GameView {
public:
    static constexpr Rect screenRect{0, 0, 176, 220};
    // The well's cells, (7, 7)-(87, 167), with a margin of one pixel.
    static constexpr Rect wellRect{6, 6, 88, 168};
    static constexpr Rect nextPieceTextRect{96, 7, 172, 54};
    static constexpr Rect scoreTitleRect{96, 75, 172, 87};
    static constexpr Rect scoreRect{96, 89, 172, 101};
    static constexpr Rect levelRect{96, 107, 172, 119};
    static constexpr Rect linesRect{96, 125, 172, 137};
    // Where the next piece's box and the half-size box of the piece after it are placed from.
    static constexpr Point nextPieceOffset{105, 12};
    static constexpr Point afterNextPieceAt{136, 43};
    // The paused or game-over banner, 100 x 46.
    static constexpr Point bannerAt{38, 58};

    explicit GameRenderer(GameScreen& owner) : screen(owner) {}

    // The back buffer's bold font, for the score; the other texts are in the font selected in the
    // back buffer. Without it the score is not written.
    void useBoldFont(Font* font) { boldFont = font; }

    void redraw(DrawingContext* target, bool copyToWindow, bool wellOnly, int32_t skipRow) override;
    void present(DrawingContext* target, bool wellOnly) override;
    void drawShrunkRow(int32_t row, int32_t dx, int32_t dy, int32_t percent, TileStyle style) override;
    void forgetLevelPicture() override { spriteSheet.levelPictureId = 0; }
    bool chooseLevelBackground(int32_t level) override { return spriteSheet.chooseLevelBackground(level); }
    void releaseDrawing() override { spriteSheet.releaseSpriteSheet(); }

    const SpriteSheet& sheet() const { return spriteSheet; }

private:
    // Everything after the window surface was found and before it is copied to.
    void compose(DrawingContext& backBuffer, bool wellOnly, int32_t skipRow);
    // The next pieces and the texts of the side panel.
    void drawPanel(DrawingContext& backBuffer, TilePainter& painter);

    GameScreen& screen;
    SpriteSheet spriteSheet;
    Font* boldFont = nullptr;
};
