#pragma once
// One game: the well, the piece queue and the state machine that the 33 ms game timer drives one
// tick at a time, with the player's keys and taps. Drawing and sound are reached only through the
// game view and the sound cues, so the rules run the same without them.
#include "engine/game_view.h"
#include "engine/piece.h"
#include "engine/playfield.h"
#include "presentation/game_over_effect.h"
#include "presentation/game_renderer.h"
#include "presentation/row_clear_effect.h"
#include "presentation/sound_cues.h"
#include "shell/screen.h"

#include <array>
#include <cstdint>
#include <memory>

class ControlKeys;
struct GameOptions;

enum class GameState : int32_t {
    Spawning = 0,
    Falling = 1,
    ClearingRow = 2,
    RemovingRow = 3,
    CollapsingRows = 4,
    GameOver = 255,
};

constexpr uint32_t gameTimerId = 247;
constexpr uint32_t gameTimerPeriodMs = 33;
// The right soft key, Pause or Unpause.
constexpr uint32_t pauseCommand = 40006;
// Posted when the player ends a finished game: wParam the level reached, lParam the final score.
constexpr uint32_t MSG_GAME_FINISHED = 1308;

// Ticks per row of fall, and pieces per junk row; levels below 1 read as 1, above 40 as 40.
int32_t gravityFor(int32_t level);
int32_t junkIntervalFor(int32_t level);

class GameScreen : public Screen {
public:
    GameScreen(ControlKeys& keys, GameOptions& options);
    // Draws through `view` instead of the screen's own renderer.
    GameScreen(ControlKeys& keys, GameOptions& options, GameView& view);
    ~GameScreen() override;
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    int32_t handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;
    // Stops the timer and gives up the drawing resources; the game itself stays as it is.
    void onDeactivate() override;

    void newGame(WindowHandle gameWindow, DrawingContext* backBuffer, int32_t junkRowCount, int32_t startLevel);
    // Only a running game pauses: not before the first game, not after it is lost, not twice.
    void pause();
    void unpause();
    void onTimer(uint32_t timerId);
    void onPaint(DrawingContext* paintSurface);
    // One row down, or a lock when the piece rests; true when the lock left a full row.
    bool gravityStep();
    // Down to the bottom and locked; true when a row is full.
    bool hardDrop();
    void armLockGrace();
    void disarmLockGrace();
    void updatePreview();

    void onKeyDown(uint32_t key, bool repeated);
    void onKeyUp(uint32_t key);
    void onTap();
    // The held move keys, once per falling tick.
    void autoRepeatStep();

    GameView& view() { return gameView; }
    const GameOptions& options() const { return gameOptions; }
    // The renderer of the two-argument constructor, which the shell hands the back buffer's fonts.
    GameRenderer& ownRenderer() { return renderer; }

    int32_t gravityInterval = 25;
    int32_t level = 1;
    int32_t lines = 0;
    int32_t delayTicks = 0;
    // Looked up at the first new game; a missing one is looked for again at the next.
    std::array<SoundImage, soundCueCount> soundImages{};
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
    std::unique_ptr<RowClearEffect> rowClearEffect;
    GameOverEffect gameOverEffect;
    int32_t lockGraceTicks = 0;
    uint32_t lockGraceStart = 0;
    int32_t rightRepeatCount = 0;
    int32_t rightRepeatInterval = 0;
    int32_t leftRepeatCount = 0;
    int32_t leftRepeatInterval = 0;
    std::array<int32_t, wellRows> hiddenRows{};

private:
    using PieceAction = bool (Piece::*)(const Playfield&);

    void tick();
    // Each reports whether the tick goes on to its common end, which counts it and redraws.
    bool clearingRowTick();
    bool removingRowTick();
    bool collapsingRowsTick();
    bool gameOverTick();
    void lockPiece();
    bool afterLock(bool full);
    bool advanceQueue();
    void pieceFinished();
    void playCue(SoundCue cue, bool wait);
    void postGameFinished();
    void performAction(PieceAction action);
    void repeatMove(int32_t& count, int32_t& interval, PieceAction move);
    int32_t initialRepeatInterval() const;

    ControlKeys& controlKeys;
    GameOptions& gameOptions;
    GameRenderer renderer;
    GameView& gameView;
};
