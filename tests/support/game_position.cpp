/*
 * Edits a game record in place to give it a falling piece or a filled row.
 */
#include "tests/support/game_position.h"

void placePieceIn(GameRecord& game, PieceShape shape, int32_t column, int32_t row, int32_t turns) {
    Piece& piece = game.current;
    piece.load(shape, static_cast<TileColour>(shape));
    piece.row = 10; // room to turn in
    // Turned in an empty well, so that the game's own stack can't block a turn.
    for (int32_t i = 0; i < turns; ++i)
        piece.rotateClockwise(Playfield{});
    piece.column = column;
    piece.row = row;
    // Copied once the piece has its final place, then settled from there against the real stack.
    game.preview = piece;
    game.preview.settle(game.playfield);
    game.state = GameState::Falling;
    game.delayTicks = 0;
}

void fillRowIn(GameRecord& game, int32_t row, TileColour colour, std::initializer_list<int32_t> gaps) {
    for (int32_t column = 0; column < wellColumns; ++column)
        game.playfield.setCell(column, row, colour);
    for (int32_t column : gaps)
        game.playfield.setCell(column, row, emptyCell);
}
