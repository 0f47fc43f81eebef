#pragma once
// What the game screen asks of its drawing. The rules call these at fixed moments and never depend
// on what they draw; the drawing reads the game only through the record and the well it is handed.
#include "rules/game_record.h"
#include "rules/tile_style.h"

#include <cstdint>

class DrawingContext;

// The arguments of redraw and present by name, so that a call says what it draws and where.
constexpr bool toWindow = true;    // copyToWindow: finish by copying to the window
constexpr bool bufferOnly = false; // copyToWindow: compose in the back buffer alone
constexpr bool wellArea = true;    // wellOnly: the well alone
constexpr bool wholeScreen = false;
constexpr int32_t noRowLeftOut = -1;

class GameView {
public:
    // Composes the game screen in the back buffer: with no target the window's own context is used;
    // `wellOnly` limits drawing and copying to the well; `skipRow` (-1 for none) is left out.
    virtual void redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                        int32_t skipRow) = 0;
    // Copies the back buffer to the window: the well only, or the whole screen.
    virtual void present(DrawingContext* target, bool wellOnly) = 0;
    // One row of the well with its tiles shrunk to `percent` of their size, displaced by (dx, dy).
    virtual void drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                               TileStyle style) = 0;
    // Makes the next chooseLevelBackground load its picture even if it is the one already held.
    virtual void forgetLevelPicture() = 0;
    // True only if a different level picture was put in place.
    virtual bool chooseLevelBackground(int32_t level) = 0;
    // Gives up the sprite sheet and the well clip; both are made again by the next redraw.
    virtual void releaseDrawing() = 0;

    // Four copies flying apart along both diagonals, d pixels from home.
    void drawShrunkRowScattered(const Playfield& playfield, int32_t row, int32_t d, int32_t percent,
                                TileStyle style) {
        drawShrunkRow(playfield, row, d, d, percent, style);
        drawShrunkRow(playfield, row, d, -d, percent, style);
        drawShrunkRow(playfield, row, -d, d, percent, style);
        drawShrunkRow(playfield, row, -d, -d, percent, style);
    }

protected:
    ~GameView() = default;
};
