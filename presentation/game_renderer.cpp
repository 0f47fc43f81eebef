#include "presentation/game_renderer.h"

#include "platform/graphics/drawing_context.h"
#include "platform/windows/window_surface.h"
#include "presentation/back_buffer.h"
#include "presentation/tile_painter.h"
#include "settings/game_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour yellow{255, 255, 0};
// Centred across; without DT_SINGLELINE the line stays at the top of its rectangle.
constexpr uint32_t panelFormat = DT_CENTER | DT_VCENTER;

// The glint's two slanting lines: cells with 2r + c = frames mod 500, and cells with 2r + 4c =
// (frames + 175) mod 350, the counter read as unsigned 32 bits.
bool glints(uint32_t frames, int32_t column, int32_t row) {
    const auto onFirst = static_cast<uint32_t>(2 * row + column) == frames % 500;
    const auto onSecond = static_cast<uint32_t>(2 * row + 4 * column) == (frames + 175) % 350;
    return onFirst || onSecond;
}

using TextBuffer = std::array<char, 100>;

// before, the number in decimal, after; cut to the buffer.
std::string_view formatNumber(TextBuffer& buffer, std::string_view before, int32_t number,
                              std::string_view after) {
    char* out = buffer.data();
    char* const end = out + buffer.size();
    auto put = [&](std::string_view text) {
        const auto count = std::min(text.size(), static_cast<size_t>(end - out));
        std::memcpy(out, text.data(), count);
        out += count;
    };
    put(before);
    if (auto [last, error] = std::to_chars(out, end, number); error == std::errc())
        out = last;
    put(after);
    return {buffer.data(), static_cast<size_t>(out - buffer.data())};
}

void copyToWindow(DrawingContext& window, const DrawingContext& backBuffer, const Rect& area) {
    window.copyBlockChanges(area.left, area.top, area.width(), area.height(), backBuffer, area.left, area.top);
}

void copyBanner(DrawingContext& backBuffer, const DrawingContext& sheet, const Rect& banner) {
    const Point at = GameRenderer::bannerAt;
    backBuffer.copyBlock(at.x, at.y, banner.width(), banner.height(), sheet, banner.left, banner.top);
}

} // namespace

void GameRenderer::showIn(WindowHandle window, BackBuffer& backBuffer) {
    m_window = window;
    m_backBuffer = &backBuffer;
}

DrawingContext* GameRenderer::backBufferContext() const { return m_backBuffer ? m_backBuffer->context() : nullptr; }

void GameRenderer::redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                          int32_t skipRow) {
    const WindowSurface window(m_window, target);
    if (!window.get())
        return;
    if (DrawingContext* backBuffer = backBufferContext())
        compose(game, *backBuffer, wellOnly, skipRow);
    if (copyToWindow)
        present(window.get(), wellOnly);
}

void GameRenderer::present(DrawingContext* target, bool wellOnly) {
    const WindowSurface window(m_window, target);
    DrawingContext* backBuffer = backBufferContext();
    if (window.get() && backBuffer)
        copyToWindow(*window.get(), *backBuffer, wellOnly ? wellRect : screenRect);
}

void GameRenderer::drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                                 TileStyle style) {
    if (DrawingContext* backBuffer = backBufferContext())
        TilePainter(*backBuffer, m_spriteSheet.context()).drawShrunkRow(playfield, row, dx, dy, percent, style);
}

void GameRenderer::compose(const GameRecord& game, DrawingContext& backBuffer, bool wellOnly, int32_t skipRow) {
    m_spriteSheet.ensureSpriteSheet(game.level);
    if (wellOnly)
        backBuffer.setClip(wellRect);
    else
        backBuffer.removeClip();
    const DrawingContext& sheet = m_spriteSheet.context();
    const Rect& background = SpriteSheet::levelPictureArea;
    backBuffer.copyBlock(0, 0, background.width(), background.height(), sheet, background.left,
                         background.top);

    TilePainter painter(backBuffer, sheet);
    const auto frames = static_cast<uint32_t>(game.frameCount);
    for (int32_t row = 0; row < wellRows; ++row) {
        if (row == skipRow || game.hiddenRows[static_cast<size_t>(row)])
            continue;
        for (int32_t column = 0; column < wellColumns; ++column) {
            painter.drawCell(column, row, game.playfield.cellAt(column, row),
                             glints(frames, column, row) ? TileStyle::Bright : TileStyle::Normal);
        }
    }
    if (game.state != GameState::GameOver && !game.paused) {
        if (m_options.dropPreview)
            painter.drawPiece(game.preview, TileStyle::Dark);
        painter.drawPiece(game.current, TileStyle::Normal);
    }
    if (wellOnly)
        return;
    drawPanel(game, backBuffer, painter);

    if (game.state == GameState::GameOver)
        copyBanner(backBuffer, sheet, SpriteSheet::gameOverBanner);
    else if (game.paused)
        copyBanner(backBuffer, sheet, SpriteSheet::pausedBanner);
}

void GameRenderer::drawPanel(const GameRecord& game, DrawingContext& backBuffer, TilePainter& painter) {
    backBuffer.setTextColour(white);
    backBuffer.setTransparentText(true);
    backBuffer.drawText("Next Piece:", nextPieceTextRect, DT_CENTER);
    if (!game.paused) {
        painter.drawPieceSmall(game.afterNext, afterNextPieceAt.x, afterNextPieceAt.y);
        painter.drawPieceAt(game.next, nextPieceOffset.x, nextPieceOffset.y);
    }
    TextBuffer text;
    backBuffer.drawText("Score", scoreTitleRect, panelFormat);
    Font* const normalFont = backBuffer.selectFont(&m_backBuffer->boldFont);
    backBuffer.setTextColour(yellow);
    backBuffer.drawText(formatNumber(text, "", game.score, ""), scoreRect, panelFormat);
    backBuffer.selectFont(normalFont);
    backBuffer.setTextColour(white);
    backBuffer.drawText(formatNumber(text, "Level ", game.level, ""), levelRect, panelFormat);
    backBuffer.drawText(formatNumber(text, "", game.lines, " Lines"), linesRect, panelFormat);
}
