#pragma once
// Everything one game is, copied whole: the well, the piece queue, the counters and where the state
// machine stands. The game screen works on its record; the drawing reads it and nothing else of the
// game; tests set a position up in a copy and load it, as a save state is loaded.
#include "rules/piece.h"
#include "rules/playfield.h"

#include <array>
#include <cstdint>

enum class GameState : int32_t {
    Spawning = 0,
    Falling = 1,
    ClearingRow = 2,
    RemovingRow = 3,
    CollapsingRows = 4,
    GameOver = 255,
};

// 1 on each row the game-over effect has taken over from the stack.
using HiddenRows = std::array<int32_t, wellRows>;

struct GameRecord {
    int32_t gravityInterval = 25;
    int32_t level = 1;
    int32_t lines = 0;
    int32_t delayTicks = 0;
    Playfield playfield;
    std::array<TileColour, wellCellCount> pausedCells{};
    Piece current;
    Piece next;
    Piece afterNext;
    Piece preview;
    int32_t gravityTicks = 0;
    int32_t frameCount = 0;
    int32_t pieceCount = 0;
    GameState state = GameState::GameOver;
    uint8_t paused = 0;
    uint8_t dropHeld = 0;
    uint32_t lastDropTime = 0;
    int32_t score = 0;
    int32_t chain = 0;
    int32_t lockGraceTicks = 0;
    uint32_t lockGraceStart = 0;
    int32_t rightRepeatCount = 0;
    int32_t rightRepeatInterval = 0;
    int32_t leftRepeatCount = 0;
    int32_t leftRepeatInterval = 0;
    HiddenRows hiddenRows{};
};
