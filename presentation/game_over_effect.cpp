/*
 * Runs the dissolve of a lost game's stack: step brings in further rows, advances those under way
 * by ten percent, draws them through the view and clears the ones that reach 100. A reset must
 * precede each new run, because finished rows otherwise stay at 100 and are passed over.
 */
#include "presentation/game_over_effect.h"

#include "rules/game_view.h"

#include <algorithm>

namespace {

constexpr int32_t progressStep = 10;

bool holdsBlocks(const Playfield& playfield, int32_t row) {
    for (int32_t column = 0; column < wellColumns; ++column) {
        if (playfield.cellAt(column, row) != emptyCell)
            return true;
    }
    return false;
}

} // namespace

void GameOverEffect::reset(int32_t level) {
    rowsStarted = 0;
    progress.fill(0);
    levelReached = level;
    stepCount = 0;
    finished = 0;
}

void GameOverEffect::drawRow(GameView& view, const Playfield& playfield, int32_t row, int32_t p) const {
    const int32_t percent = 100 - p;
    if (levelReached < 10) {
        view.drawShrunkRow(playfield, row, 0, 0, percent, TileStyle::Bright);
    } else if (levelReached < 15) {
        view.drawShrunkRow(playfield, row, (p * levelReached * 6) / 100, 0, percent, TileStyle::Bright);
    } else if (levelReached < 20) {
        // At level 16 and p 50 the row is drawn twice at 50 percent, shifted by 50 * 16 * 5 / 100
        // = 40 each way.
        const int32_t dx = (p * levelReached * 5) / 100;
        view.drawShrunkRow(playfield, row, dx, 0, percent, TileStyle::Bright);
        view.drawShrunkRow(playfield, row, -dx, 0, percent, TileStyle::Bright);
    } else {
        view.drawShrunkRowScattered(playfield, row, (p * levelReached * 4) / 100, percent, TileStyle::Bright);
    }
}

bool GameOverEffect::step(GameView& view, Playfield& playfield, HiddenRows& hiddenRows) {
    if (stepCount % 2 == 0) {
        if (rowsStarted < wellRows)
            hiddenRows[static_cast<size_t>(rowsStarted)] = 1;
        ++rowsStarted;
    }
    rowsStarted = std::min(rowsStarted, wellRows);
    bool active = false;
    bool emptiedBlocks = false;
    for (int32_t row = 0; row < rowsStarted; ++row) {
        int32_t& rowProgress = progress[static_cast<size_t>(row)];
        if (rowProgress >= 100)
            continue;
        rowProgress = std::min(rowProgress + progressStep, 100);
        drawRow(view, playfield, row, rowProgress);
        if (rowProgress == 100) {
            // The blocks are looked for before clearRow, which would leave none to find.
            emptiedBlocks = emptiedBlocks || holdsBlocks(playfield, row);
            playfield.clearRow(row);
        }
        // The step that completes a row still counts as active, so finished is set one step after
        // the last row goes.
        active = true;
    }
    finished = active ? 0 : 1;
    ++stepCount;
    return emptiedBlocks;
}
