#pragma once
// A full row shrinking and sliding away before it is removed; the fourth row of one lock bursts
// into four bright copies instead.
#include <cstdint>

class GameScreen;

class RowClearEffect {
public:
    RowClearEffect(int32_t clearedRow, bool fourthRow)
        : row(clearedRow), scatter(fourthRow ? 1 : 0) {}

    bool isFinished() const;
    // Draws one frame on top of a finished redraw and advances.
    void drawStep(GameScreen& screen);

    // The size of the row's tiles in percent of 8 pixels.
    int32_t percent = 100;
    int32_t stepSize = 20;
    int32_t row;
    uint8_t scatter;
};
