#pragma once
// Tests set a game's position up as a save state is set up: in a copy of its record, loaded whole.
#include "engine/game_screen.h"

#include <initializer_list>

template <typename Change>
void editGame(GameScreen& game, Change change) {
    GameRecord record = game.record();
    change(record);
    game.load(record);
}

// The shape in its entry form turned clockwise `turns` times, at (column, row), falling past its
// entry delay, with its drop preview.
void placePieceIn(GameRecord& game, PieceShape shape, int32_t column, int32_t row, int32_t turns = 0);
// Fills a row of the well with `colour` except the columns listed.
void fillRowIn(GameRecord& game, int32_t row, TileColour colour, std::initializer_list<int32_t> gaps = {});
