/*
 * Composes a game's picture on the back buffer and copies to the window what it still lacks.
 * redraw() condenses the record into a Shown, returns early when the window has that already, and
 * otherwise has changedArea() find the rectangle to compose and showChanges() copy it. Two stages
 * are tracked apart: what the back buffer holds (m_composedWell, m_composedPanel, m_drawnApart)
 * and what the window has or lacks (m_shown, m_unshown). shownFor() must record whatever
 * drawFrame() draws, or a change goes unnoticed. drawShrunkRow() draws outside that record, and
 * present() can copy the result.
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
class Glint {
public:
    // The cast keeps both remainders from going negative: a count of -1 is read as 4294967295,
    // which gives 295 for the first line.
    explicit Glint(int32_t frameCount)
        : m_first(static_cast<uint32_t>(frameCount) % 500), m_second((static_cast<uint32_t>(frameCount) + 175) % 350) {}
    // The row's columns on the first line and on the second, -1 where a line misses the row.
    std::array<int32_t, 2> columnsIn(int32_t row) const {
        // Signed and wide, so that a row beyond the line gives a negative column for inWell to
        // reject; unsigned arithmetic would wrap to a huge one.
        const int64_t first = static_cast<int64_t>(m_first) - 2 * row;
        const int64_t second = static_cast<int64_t>(m_second) - 2 * row;
        // With 201 frames m_second is 376 % 350 = 26: row 11 leaves 4, so column 1 is lit, while
        // row 12 leaves 2, which 4 does not divide, and is missed. An odd m_second lights no row
        // at all.
        return {inWell(first) ? static_cast<int32_t>(first) : -1,
                second % 4 == 0 && inWell(second / 4) ? static_cast<int32_t>(second / 4) : -1};
    }

private:
    static bool inWell(int64_t column) { return column >= 0 && column < wellColumns; }

    uint32_t m_first;
    uint32_t m_second;
};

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
    // When the digits do not fit, `out` stays put and the number is left out whole, whereas the
    // texts around it are cut. The view returned points into `buffer` and lasts until that is
    // written again.
    if (auto [last, error] = std::to_chars(out, end, number); error == std::errc())
        out = last;
    put(after);
    return {buffer.data(), static_cast<size_t>(out - buffer.data())};
}

// changedArea() allows for a banner through bannerRect alone, so a banner reaching outside it
// would not be fully redrawn or wiped.
void copyBanner(DrawingContext& backBuffer, const DrawingContext& sheet, const Rect& banner) {
    const Point at = GameRenderer::bannerAt;
    backBuffer.copyBlock(at.x, at.y, banner.width(), banner.height(), sheet, banner.left, banner.top);
}

// A piece's blocks in its box, none for no piece.
PieceCells blocksOf(const Piece& piece) {
    PieceCells cells{};
    cells.fill(emptyCell);
    // Cells left over in a piece of shape -1 must not count, or two empty boxes could compare as
    // different.
    return piece.shape == -1 ? cells : piece.cells;
}

uint8_t shownCell(TileColour colour, TileStyle style) {
    // The colour takes the low four bits and the style those above: colour 3 in a style of value 1
    // gives 3 + 16 = 19. An empty cell stays empty in any style, so the glint passing over it is
    // no change.
    return colour == emptyCell ? emptyCell : static_cast<uint8_t>(colour | static_cast<int32_t>(style) << 4);
}

// False when a block lies outside the well.
bool stamp(std::array<uint8_t, wellCellCount>& well, const Piece& piece, TileStyle style) {
    if (piece.shape == -1)
        return true;
    bool inside = true;
    for (int32_t i = 0; i < boxSide; ++i) {
        for (int32_t j = 0; j < boxSide; ++j) {
            const TileColour colour = piece.cells[static_cast<size_t>(i * boxSide + j)];
            const int32_t column = piece.column + j;
            const int32_t row = piece.row + i;
            if (colour == emptyCell)
                continue;
            // The grid has no place for a block outside the well. The false answer ends up in
            // Shown::beyondWell, which makes changedArea() give up comparing cells.
            if (column >= 0 && column < wellColumns && row >= 0 && row < wellRows)
                well[static_cast<size_t>(row * wellColumns + column)] = shownCell(colour, style);
            else
                inside = false;
        }
    }
    return inside;
}

// What a redraw or present of the well alone, or of the whole screen, covers.
constexpr Rect coveredArea(bool wellOnly) { return wellOnly ? GameRenderer::wellRect : GameRenderer::screenRect; }

// Whether the span [from, to) reaches into the cells' span that starts at `at`.
bool reaches(int32_t at, int32_t from, int32_t to) { return at < to && at + SpriteSheet::tileSide > from; }

} // namespace

void GameRenderer::showIn(WindowHandle window, BackBuffer& backBuffer) {
    m_window = window;
    m_backBuffer = &backBuffer;
    forgetDrawing();
}

void GameRenderer::forgetLevelPicture() {
    m_spriteSheet.levelPictureId = 0;
    forgetDrawing();
}

bool GameRenderer::chooseLevelBackground(int32_t level) {
    forgetDrawing();
    return m_spriteSheet.chooseLevelBackground(level);
}

void GameRenderer::releaseDrawing() {
    m_spriteSheet.releaseSpriteSheet();
    forgetDrawing();
}

// Drops what is known of both the back buffer and the window, so the next redraw composes its
// whole area and copies it. m_drawnApart can be emptied because that composing covers such drawing
// anyway, the well and the panel each when first composed again.
void GameRenderer::forgetDrawing() {
    forgetShown();
    m_wellComposed = m_panelComposed = false;
    m_drawnApart = {};
    m_unshown = screenRect;
}

GameRenderer::Shown GameRenderer::shownFor(const GameRecord& game, int32_t skipRow) const {
    Shown shown;
    const Glint glint(game.frameCount);
    for (int32_t row = 0; row < wellRows; ++row) {
        const auto first = static_cast<size_t>(row * wellColumns);
        uint8_t* const cells = &shown.well[first];
        // Emptied before the glint is applied, just as drawFrame() passes over the whole row. A
        // skipRow that is no row's number skips nothing.
        if (row == skipRow || game.hiddenRows[static_cast<size_t>(row)]) {
            std::fill_n(cells, wellColumns, emptyCell);
            continue;
        }
        // In the normal style a cell shows as its colour.
        std::copy_n(&game.playfield.cells[first], wellColumns, cells);
        for (const int32_t column : glint.columnsIn(row)) {
            if (column != -1)
                cells[column] = shownCell(cells[column], TileStyle::Bright);
        }
    }
    const bool piecesShown = game.state != GameState::GameOver && !game.paused;
    if (piecesShown) {
        const bool previewInside = !m_options.dropPreview || stamp(shown.well, game.preview, TileStyle::Dark);
        // Stamped after the preview, so that the current piece wins where the two overlap, in the
        // same order as drawFrame() paints them.
        const bool currentInside = stamp(shown.well, game.current, TileStyle::Normal);
        shown.beyondWell = !previewInside || !currentInside;
    }
    shown.level = game.level;
    if (!game.paused) {
        shown.next = blocksOf(game.next);
        shown.afterNext = blocksOf(game.afterNext);
    }
    shown.score = game.score;
    shown.lines = game.lines;
    // Game over comes before paused, as in drawFrame(): a game that is both shows banner 2.
    shown.banner = game.state == GameState::GameOver ? 2 : game.paused ? 1 : 0;
    return shown;
}

DrawingContext* GameRenderer::backBufferContext() const { return m_backBuffer ? m_backBuffer->context() : nullptr; }

Rect GameRenderer::changedArea(const Shown& shown, bool wellOnly) const {
    const Rect area = coveredArea(wellOnly);
    const Shown& well = m_composedWell;
    // A well-only frame draws no banner, so it counts as 0 here. After a full frame with a banner,
    // this makes the well's part of it be painted over.
    const uint8_t wellBanner = wellOnly ? 0 : shown.banner;
    // Cell by cell comparison cannot serve here: nothing is known of the well, the level's
    // background may differ, or a block lies outside the grid now or did in the last frame and has
    // to be wiped.
    if (!m_wellComposed || shown.level != well.level || shown.beyondWell || well.beyondWell)
        return area;
    // Starts from what was drawn apart from the record, which no comparison would find, and grows
    // to one rectangle around all changes: cells (2, 5) and (7, 9) together cover columns 2 to 7
    // of rows 5 to 9.
    Rect changed = m_drawnApart;
    for (int32_t row = 0; row < wellRows; ++row) {
        const auto first = static_cast<size_t>(row * wellColumns);
        if (std::equal(&shown.well[first], &shown.well[first] + wellColumns, &well.well[first]))
            continue;
        for (int32_t column = 0; column < wellColumns; ++column) {
            if (shown.well[first + static_cast<size_t>(column)] != well.well[first + static_cast<size_t>(column)])
                changed = changed.united(TilePainter::cellArea(column, row));
        }
    }
    if (wellBanner != well.banner)
        changed = changed.united(bannerRect.intersected(wellRect));
    if (!wellOnly) {
        // The panel has a record of its own because well-only frames move m_composedWell on while
        // the panel keeps an older picture.
        const Shown& panel = m_composedPanel;
        if (!m_panelComposed || shown.level != panel.level)
            return area;
        if (shown.next != panel.next)
            changed = changed.united(TilePainter::pieceBoxArea(nextPieceOffset.x, nextPieceOffset.y));
        if (shown.afterNext != panel.afterNext)
            changed = changed.united(TilePainter::smallPieceBoxArea(afterNextPieceAt.x, afterNextPieceAt.y));
        if (shown.score != panel.score)
            changed = changed.united(scoreRect);
        if (shown.lines != panel.lines)
            changed = changed.united(linesRect);
        if (shown.banner != panel.banner)
            changed = changed.united(bannerRect);
    }
    return changed.intersected(area);
}

void GameRenderer::redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                          int32_t skipRow) {
    const Shown shown = shownFor(game, skipRow);
    // A paint brings a surface of its own, which may have been wiped; a tick draws on the window's.
    const bool known = !target && copyToWindow && m_wellShown && shown.sameWell(m_shown) &&
                       (wellOnly || (m_panelShown && shown.samePanel(m_shown)));
    // Returns before a window context is fetched. With copyToWindow false this is never taken,
    // since the caller then wants the back buffer itself composed.
    if (known)
        return;
    const WindowSurface window(m_window, target);
    if (!window.get())
        return;
    DrawingContext* backBuffer = backBufferContext();
    if (!backBuffer) {
        forgetShown();
        return;
    }
    // Has to come before changedArea(), which would otherwise compare with a frame made from the
    // earlier sheet.
    if (m_spriteSheet.ensureSpriteSheet(game.level))
        forgetDrawing();
    // The area is worked out against the previous frame and m_drawnApart, so the composed records
    // are replaced only afterwards.
    compose(game, *backBuffer, wellOnly, skipRow, changedArea(shown, wellOnly));
    m_composedWell = shown;
    m_composedWell.banner = wellOnly ? 0 : shown.banner;
    m_wellComposed = true;
    if (!wellOnly) {
        m_composedPanel = shown;
        m_panelComposed = true;
    }
    // The back buffer is now ahead of the window. m_unshown keeps the difference for a later copy,
    // and forgetting m_shown stops the next redraw from being skipped.
    if (!copyToWindow) {
        forgetShown();
        return;
    }
    showChanges(*window.get(), *backBuffer, coveredArea(wellOnly), target != nullptr);
    // A well-only copy at a new level leaves the panel on the window at the old one. This must be
    // noticed before m_shown.level is overwritten below, after which the two levels could no
    // longer be told apart.
    m_panelShown = m_panelShown && shown.level == m_shown.level;
    m_shown.well = shown.well;
    m_shown.level = shown.level;
    m_wellShown = true;
    if (!wellOnly) {
        m_shown = shown;
        m_panelShown = true;
    }
}

void GameRenderer::showChanges(DrawingContext& window, const DrawingContext& backBuffer, const Rect& area,
                                bool whole) {
    // A paint's surface gets the whole area, as its contents are unknown; the window's own gets
    // just the part still owed.
    const Rect copied = whole ? area : m_unshown.intersected(area);
    if (!copied.isEmpty())
        window.copyBlockChanges(copied.left, copied.top, copied.width(), copied.height(), backBuffer, copied.left,
                                copied.top);
    // A rectangle cannot have a piece cut out of it, so one reaching beyond `area` is kept whole.
    // After a well-only copy, part of the well may be copied again, but no change on the panel is
    // lost.
    if (area.encloses(m_unshown))
        m_unshown = {};
}

void GameRenderer::present(DrawingContext* target, bool wellOnly) {
    // What is copied now may hold what was drawn on the back buffer apart from the record.
    forgetShown();
    const WindowSurface window(m_window, target);
    DrawingContext* backBuffer = backBufferContext();
    if (window.get() && backBuffer)
        showChanges(*window.get(), *backBuffer, coveredArea(wellOnly), false);
}

void GameRenderer::drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                                 TileStyle style) {
    forgetShown();
    DrawingContext* backBuffer = backBufferContext();
    if (!backBuffer)
        return;
    const Rect drawn = TilePainter(*backBuffer, m_spriteSheet.context())
                           .drawShrunkRow(playfield, row, dx, dy, percent, style)
                           .intersected(screenRect);
    // Noted twice for two different ends: m_drawnApart has the next frame paint over these pixels,
    // m_unshown has the next copy bring them to the window.
    m_drawnApart = m_drawnApart.united(drawn);
    m_unshown = m_unshown.united(drawn);
}

void GameRenderer::compose(const GameRecord& game, DrawingContext& backBuffer, bool wellOnly, int32_t skipRow,
                           const Rect& changed) {
    m_unshown = m_unshown.united(changed);
    // A well-only frame wipes just the part inside the well, so a row that strayed outside stays
    // noted until a full frame covers it.
    if (coveredArea(wellOnly).encloses(m_drawnApart))
        m_drawnApart = {};
    if (!changed.isEmpty())
        drawFrame(game, backBuffer, wellOnly, skipRow, changed);
    // As a whole frame leaves it, for whatever draws next.
    if (wellOnly)
        backBuffer.setClip(wellRect);
    else
        backBuffer.removeClip();
}

void GameRenderer::drawFrame(const GameRecord& game, DrawingContext& backBuffer, bool wellOnly, int32_t skipRow,
                             const Rect& changed) {
    // The clip confines everything below to the changed rectangle. Inside it the background wipes
    // the old picture and the layers follow from back to front, so nothing has to be erased
    // singly, and pixels outside keep the last frame.
    backBuffer.setClip(changed);
    const DrawingContext& sheet = m_spriteSheet.context();
    const Rect& background = SpriteSheet::levelPictureArea;
    backBuffer.copyBlock(0, 0, background.width(), background.height(), sheet, background.left,
                         background.top);

    TilePainter painter(backBuffer, sheet);
    const Glint glint(game.frameCount);
    for (int32_t row = 0; row < wellRows; ++row) {
        // Passing over rows, and columns below, that the rectangle does not touch only saves work;
        // the clip would cut them off anyway.
        if (row == skipRow || game.hiddenRows[static_cast<size_t>(row)] ||
            !reaches(TilePainter::cellArea(0, row).top, changed.top, changed.bottom))
            continue;
        const std::array<int32_t, 2> lit = glint.columnsIn(row);
        for (int32_t column = 0; column < wellColumns; ++column) {
            if (!reaches(TilePainter::cellArea(column, row).left, changed.left, changed.right))
                continue;
            // A line that misses the row is -1, which matches no column.
            const bool bright = column == lit[0] || column == lit[1];
            painter.drawCell(column, row, game.playfield.cellAt(column, row),
                             bright ? TileStyle::Bright : TileStyle::Normal);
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

    // Drawn last, to lie over both the cells and the panel.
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
    // The font that was selected is kept and put back after the score, since the level and the
    // lines below are written in it.
    Font* const normalFont = backBuffer.selectFont(&m_backBuffer->boldFont);
    backBuffer.setTextColour(yellow);
    backBuffer.drawText(formatNumber(text, "", game.score, ""), scoreRect, panelFormat);
    backBuffer.selectFont(normalFont);
    backBuffer.setTextColour(white);
    // The level needs no comparison of its own in changedArea(), where a new level redraws the
    // whole area. `text` can be used again because each view is drawn before the next number is
    // formatted.
    backBuffer.drawText(formatNumber(text, "Level ", game.level, ""), levelRect, panelFormat);
    backBuffer.drawText(formatNumber(text, "", game.lines, " Lines"), linesRect, panelFormat);
}
