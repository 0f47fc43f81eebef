#include "presentation/game_renderer.h"

#include "engine/game_screen.h"
#include "platform/window.h"

void GameRenderer::redraw(DrawingContext* target, bool copyToWindow, bool wellOnly, int32_t) {
    DrawingContext* context = target ? target : windowContext(screen.window);
    if (!context)
        return;
    spriteSheet.ensureSpriteSheet(context);
    if (copyToWindow)
        present(context, wellOnly);
    if (!target)
        releaseWindowContext(screen.window, context);
}

void GameRenderer::present(DrawingContext*, bool) {}

void GameRenderer::drawShrunkRow(int32_t, int32_t, int32_t, int32_t, TileStyle) {}

void GameRenderer::releaseDrawing() { spriteSheet.releaseSpriteSheet(); }
