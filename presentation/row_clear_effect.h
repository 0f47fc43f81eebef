#pragma once
// A full row shrinking and sliding away before it is removed; the fourth row of one lock bursts
// into four bright copies instead.
#include <cstdint>

class GameView;
class Playfield;

class RowClearEffect {
public:
    RowClearEffect(int32_t clearedRow, bool fourthRow)
        : row(clearedRow), scatter(fourthRow ? 1 : 0) {}

    bool isFinished() const;
    // Draws one frame of the well's row through the view, on top of a finished redraw, and advances.
    void drawStep(GameView& view, const Playfield& playfield);

    // The size of the row's tiles in percent of 8 pixels.
    int32_t percent = 100;
    int32_t stepSize = 20;
    int32_t row;
    uint8_t scatter;
};
