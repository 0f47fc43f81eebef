#pragma once
// Draws the game screen from the game screen's own fields, into the back buffer and to the window.
#include "engine/game_view.h"
#include "presentation/sprite_sheet.h"

class GameScreen;

class GameRenderer : public GameView {
public:
    explicit GameRenderer(GameScreen& owner) : screen(owner) {}

    void redraw(DrawingContext* target, bool copyToWindow, bool wellOnly, int32_t skipRow) override;
    void present(DrawingContext* target, bool wellOnly) override;
    void drawShrunkRow(int32_t row, int32_t dx, int32_t dy, int32_t percent, TileStyle style) override;
    void forgetLevelPicture() override { spriteSheet.levelPictureId = 0; }
    bool chooseLevelBackground(int32_t level) override { return spriteSheet.chooseLevelBackground(level); }
    void releaseDrawing() override;

private:
    GameScreen& screen;
    SpriteSheet spriteSheet;
};
