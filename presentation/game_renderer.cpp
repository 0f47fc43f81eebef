/*
 * Composes the game's picture on the back buffer and copies it to the window. A redraw first
 * reduces the record to a Shown, a summary of what would be visible, and returns at once if the
 * window is known to hold just that. Otherwise compose draws the background, cells and pieces and,
 * for a full redraw, the panel and banner. Rows can also be drawn on the back buffer alone and
 * brought to the window by present. showIn has to come first, as it supplies the window and the
 * back buffer.
 */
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
    // Frame 185 gives (185 + 175) % 350 = 10 for the second line, which then takes in column 0 of
    // row 5, column 1 of row 3 and column 2 of row 1.
    const auto onFirst = static_cast<uint32_t>(2 * row + column) == frames % 500;
    const auto onSecond = static_cast<uint32_t>(2 * row + 4 * column) == (frames + 175) % 350;
    return onFirst || onSecond;
}

using TextBuffer = std::array<char, 100>;

// before, the number in decimal, after; cut to the buffer.
std::string_view formatNumber(TextBuffer& buffer, std::string_view before, int32_t number,
                              std::string_view after) {
    // The result is a view of the caller's buffer, so the next call with the same buffer
    // overwrites it.
    char* out = buffer.data();
    char* const end = out + buffer.size();
    auto put = [&](std::string_view text) {
        const auto count = std::min(text.size(), static_cast<size_t>(end - out));
        std::memcpy(out, text.data(), count);
        out += count;
    };
    put(before);
    // A number that does not fit is left out whole, whereas the texts around it are cut.
    if (auto [last, error] = std::to_chars(out, end, number); error == std::errc())
        out = last;
    put(after);
    return {buffer.data(), static_cast<size_t>(out - buffer.data())};
}

void copyChanges(DrawingContext& window, const DrawingContext& backBuffer, const Rect& area) {
    window.copyBlockChanges(area.left, area.top, area.width(), area.height(), backBuffer, area.left, area.top);
}

void copyBanner(DrawingContext& backBuffer, const DrawingContext& sheet, const Rect& banner) {
    const Point at = GameRenderer::bannerAt;
    backBuffer.copyBlock(at.x, at.y, banner.width(), banner.height(), sheet, banner.left, banner.top);
}

// A piece's blocks in its box, none for no piece.
PieceCells blocksOf(const Piece& piece) {
    // Absent pieces all compare alike this way, whatever cells they still carry.
    PieceCells cells{};
    cells.fill(emptyCell);
    return piece.shape == -1 ? cells : piece.cells;
}

// Writes a piece in the same encoding as shownFor: the colour in the low four bits and the style
// above, so colour 3 with a style of value 2 gives 3 | 32 = 35.
void stamp(std::array<uint8_t, wellCellCount>& well, const Piece& piece, TileStyle style) {
    if (piece.shape == -1)
        return;
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            const TileColour colour = piece.cells[static_cast<size_t>(i * boxSide + j)];
            const int32_t column = piece.column + j;
            const int32_t row = piece.row + i;
            // Blocks outside the well are dropped; without the bounds, column -1 of row 2 would
            // land on the last column of row 1.
            if (colour != emptyCell && column >= 0 && column < wellColumns && row >= 0 && row < wellRows)
                well[static_cast<size_t>(row * wellColumns + column)] =
                    static_cast<uint8_t>(colour | static_cast<int32_t>(style) << 4);
        }
    }
}

} // namespace

// Only the address of the back buffer is kept, so it must outlive its use here.
void GameRenderer::showIn(WindowHandle window, BackBuffer& backBuffer) {
    m_window = window;
    m_backBuffer = &backBuffer;
    forgetShown();
}

void GameRenderer::forgetLevelPicture() {
    m_spriteSheet.levelPictureId = 0;
    forgetShown();
}

bool GameRenderer::chooseLevelBackground(int32_t level) {
    forgetShown();
    return m_spriteSheet.chooseLevelBackground(level);
}

void GameRenderer::releaseDrawing() {
    m_spriteSheet.releaseSpriteSheet();
    forgetShown();
}

// Has to mirror compose: whatever is drawn there but left out here could change without redraw
// noticing.
GameRenderer::Shown GameRenderer::shownFor(const GameRecord& game, int32_t skipRow) const {
    Shown shown;
    const auto frames = static_cast<uint32_t>(game.frameCount);
    for (int32_t row = 0; row < wellRows; ++row) {
        const bool left = row == skipRow || game.hiddenRows[static_cast<size_t>(row)];
        for (int32_t column = 0; column < wellColumns; ++column) {
            const TileColour colour = left ? emptyCell : game.playfield.cellAt(column, row);
            const TileStyle style = glints(frames, column, row) ? TileStyle::Bright : TileStyle::Normal;
            // An empty cell is recorded without its style, so a glint passing over it does not
            // count as a change.
            shown.well[static_cast<size_t>(row * wellColumns + column)] =
                colour == emptyCell ? emptyCell : static_cast<uint8_t>(colour | static_cast<int32_t>(style) << 4);
        }
    }
    const bool piecesShown = game.state != GameState::GameOver && !game.paused;
    if (piecesShown) {
        // The preview goes first, as in compose, so the current piece wins where the two overlap.
        if (m_options.dropPreview)
            stamp(shown.well, game.preview, TileStyle::Dark);
        stamp(shown.well, game.current, TileStyle::Normal);
    }
    shown.level = game.level;
    if (!game.paused) {
        shown.next = blocksOf(game.next);
        shown.afterNext = blocksOf(game.afterNext);
    }
    shown.score = game.score;
    shown.lines = game.lines;
    // Game over takes precedence over a pause, as it does for the banner in compose.
    shown.banner = game.state == GameState::GameOver ? 2 : game.paused ? 1 : 0;
    return shown;
}

DrawingContext* GameRenderer::backBufferContext() const { return m_backBuffer ? m_backBuffer->context() : nullptr; }

void GameRenderer::redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                          int32_t skipRow) {
    const Shown shown = shownFor(game, skipRow);
    // A paint brings a surface of its own, which may have been wiped; a tick draws on the window's.
    const bool known = !target && copyToWindow && m_wellShown && shown.sameWell(m_shown) &&
                       (wellOnly || (m_panelShown && shown.samePanel(m_shown)));
    if (known)
        return;
    // The surface is fetched only when there is something to draw. Without one, nothing is
    // composed and the summary stays as it was.
    const WindowSurface window(m_window, target);
    if (!window.get())
        return;
    DrawingContext* backBuffer = backBufferContext();
    if (backBuffer)
        compose(game, *backBuffer, wellOnly, skipRow);
    if (copyToWindow && backBuffer) {
        copyChanges(*window.get(), *backBuffer, wellOnly ? wellRect : screenRect);
        // This must come before m_shown.level is overwritten. If the level goes from 4 to 5 in a
        // well-only redraw, the window's panel still reads 4 while m_shown says 5; dropping
        // m_panelShown makes the next full redraw copy the panel instead of taking it as known.
        m_panelShown = m_panelShown && shown.level == m_shown.level;
        m_shown.well = shown.well;
        m_shown.level = shown.level;
        m_wellShown = true;
        if (!wellOnly) {
            m_shown = shown;
            m_panelShown = true;
        }
    } else {
        // The back buffer may now hold a picture the window does not, so the summary no longer
        // describes both.
        forgetShown();
    }
}

void GameRenderer::present(DrawingContext* target, bool wellOnly) {
    // What is copied now may hold what was drawn on the back buffer apart from the record.
    forgetShown();
    const WindowSurface window(m_window, target);
    DrawingContext* backBuffer = backBufferContext();
    if (window.get() && backBuffer)
        copyChanges(*window.get(), *backBuffer, wellOnly ? wellRect : screenRect);
}

void GameRenderer::drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                                 TileStyle style) {
    // The row goes on the back buffer only, which then no longer matches the summary.
    forgetShown();
    if (DrawingContext* backBuffer = backBufferContext())
        TilePainter(*backBuffer, m_spriteSheet.context()).drawShrunkRow(playfield, row, dx, dy, percent, style);
}

void GameRenderer::compose(const GameRecord& game, DrawingContext& backBuffer, bool wellOnly, int32_t skipRow) {
    m_spriteSheet.ensureSpriteSheet(game.level);
    // The clip outlasts this call, so each compose sets or removes it; a full redraw after a
    // well-only one would otherwise draw only inside the well.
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
        // Nothing is drawn for a row left out, so the level background shows through.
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

    // Drawn last, so that the banner lies over the cells and the panel.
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
    // One buffer serves the three numbers, so each text must be drawn before the next is
    // formatted.
    TextBuffer text;
    backBuffer.drawText("Score", scoreTitleRect, panelFormat);
    // The font in use is kept and selected again after the score, or the level and lines would
    // come out bold.
    Font* const normalFont = backBuffer.selectFont(&m_backBuffer->boldFont);
    backBuffer.setTextColour(yellow);
    backBuffer.drawText(formatNumber(text, "", game.score, ""), scoreRect, panelFormat);
    backBuffer.selectFont(normalFont);
    backBuffer.setTextColour(white);
    backBuffer.drawText(formatNumber(text, "Level ", game.level, ""), levelRect, panelFormat);
    backBuffer.drawText(formatNumber(text, "", game.lines, " Lines"), linesRect, panelFormat);
}
