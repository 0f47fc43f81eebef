#pragma once
// One game: the well, the piece queue and the state machine that the 33 ms game timer drives one
// tick at a time, with the player's keys and taps. Drawing and sound are reached only through the
// game view and the sound cues, so the rules run the same without them.
#include "engine/screen.h"
#include "presentation/game_over_effect.h"
#include "presentation/row_clear_effect.h"
#include "presentation/sound_cues.h"
#include "rules/game_record.h"
#include "rules/game_view.h"

#include <array>
#include <cstdint>
#include <memory>

class ControlKeys;
struct GameOptions;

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
    // Draws through `view`, which the game screen never outlives.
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

    const GameRecord& record() const { return m_game; }
    // Takes over a position whole, as a save state is loaded; the effects, the timer and the sound
    // images stay as they are.
    void load(const GameRecord& game) { m_game = game; }
    // Null while no row is being cleared.
    const RowClearEffect* rowClearEffect() const { return m_rowClearEffect.get(); }
    const GameOverEffect& gameOverEffect() const { return m_gameOverEffect; }
    SoundImage soundImage(SoundCue cue) const { return m_soundImages[static_cast<size_t>(cue)]; }
    // In place of the one looked up; an empty image silences the cue until the next new game.
    void useSoundImage(SoundCue cue, SoundImage image) { m_soundImages[static_cast<size_t>(cue)] = image; }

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

    void redraw(DrawingContext* target, bool copyToWindow, bool wellOnly, int32_t skipRow);

    ControlKeys& m_controlKeys;
    GameOptions& m_gameOptions;
    GameView& m_view;
    GameRecord m_game;
    // Looked up at the first new game; a missing one is looked for again at the next.
    std::array<SoundImage, soundCueCount> m_soundImages{};
    std::unique_ptr<RowClearEffect> m_rowClearEffect;
    GameOverEffect m_gameOverEffect;
};
