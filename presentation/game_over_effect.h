#pragma once
// After a lost game the stack dissolves row by row from the top, the rows flying further apart the
// higher the level reached.
#include "rules/game_record.h"

#include <array>
#include <cstdint>

class GameView;

class GameOverEffect {
public:
    GameOverEffect() { reset(0); }

    void reset(int32_t level);
    bool isFinished() const { return finished != 0; }
    // Starts a row every second step, hiding it from the stack, draws the dissolving rows through the
    // view and advances them, and empties each row whose dissolve is complete. True when a row that
    // held blocks has just gone.
    bool step(GameView& view, Playfield& playfield, HiddenRows& hiddenRows);

    int32_t rowsStarted = 0;
    std::array<int32_t, wellRows> progress{};
    int32_t levelReached = 0;
    int32_t stepCount = 0;
    uint8_t finished = 0;

private:
    void drawRow(GameView& view, const Playfield& playfield, int32_t row, int32_t p) const;
};
