/*
 * Draws one frame of the row's disappearance per call, then lowers the percentage until the row
 * counts as finished.
 */
#include "presentation/row_clear_effect.h"

#include "rules/game_view.h"

namespace {

bool isWellRow(int32_t row) { return row >= 0 && row < wellRows; }

constexpr int32_t scatterStep = 8;

} // namespace

bool RowClearEffect::isFinished() const { return percent <= 0 || !isWellRow(row); }

void RowClearEffect::drawStep(GameView& view, const Playfield& playfield) {
    if (percent < 1 || !isWellRow(row))
        return;
    if (scatter) {
        // Percent 92 gives d = 14.
        const int32_t d = (176 * (100 - percent)) / 100;
        view.drawShrunkRowScattered(playfield, row, d, percent, TileStyle::Bright);
        percent -= scatterStep;
    } else {
        // Steps of 20 give five frames, with dx at 0, 17, 35, 52 and 70.
        const int32_t dx = (88 * (100 - percent)) / 100;
        view.drawShrunkRow(playfield, row, dx, 0, percent, TileStyle::Normal);
        percent -= stepSize;
    }
}
