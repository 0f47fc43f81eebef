/*
 * Runs the game as a state machine driven by the timer. Spawning brings in the next piece and
 * Falling lowers it until it locks. Full rows then pass one at a time through ClearingRow,
 * RemovingRow and CollapsingRows, and back to ClearingRow until none is left, when pieceFinished
 * returns to Spawning. A piece without room to spawn leads to GameOver. The state, well and pieces
 * live in m_game, which m_view draws, and newGame has to set up the window, record and timer
 * before the ticks can run.
 */
#include "engine/game_screen.h"

#include "platform/base/random.h"
#include "platform/windows/window.h"
#include "platform/windows/window_surface.h"
#include "settings/game_options.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t levelTableSize = 40;

// Gravity ticks between falls: 25 at level 1, 1 at level 40.
constexpr std::array<int32_t, levelTableSize> gravityTable = {
    25, 22, 20, 18, 15, 13, 12, 11, 10, 9, //
    8,  7,  6,  5,  5,  5,  5,  4,  4,  4, //
    4,  3,  3,  3,  3,  3,  3,  3,  3,  2, //
    2,  2,  2,  2,  2,  2,  2,  1,  1,  1,
};

// Pieces between junk rows: 255 at level 1, 30 at level 15.
constexpr std::array<int32_t, levelTableSize> junkIntervalTable = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, //
    100, 80,  60,  40,  30,  28,  26,  24,  22,  20,  //
    19,  18,  17,  16,  15,  14,  13,  12,  11,  10,  //
    10,  10,  10,  10,  9,   9,   9,   9,   8,   8,
};

// Levels past the table use its last entry, so level 45 reads index 39. Subtracting in 64 bits
// keeps the lowest level value from overflowing.
int32_t lookUp(const std::array<int32_t, levelTableSize>& table, int32_t level) {
    const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(level) - 1, 0, levelTableSize - 1);
    return table[static_cast<size_t>(index)];
}

// The interval must not be 0; both tables hold 1 or more. A count of 0 is a multiple.
bool isMultiple(int32_t count, int32_t interval) {
    return static_cast<uint32_t>(count) % static_cast<uint32_t>(interval) == 0;
}

// A piece's colour is its shape index.
void loadRandomShape(Piece& piece) {
    const auto shape = static_cast<PieceShape>(randomValue() % shapeCount);
    piece.load(shape, static_cast<TileColour>(shape));
}

constexpr int32_t entryDelayTicks = 8;
constexpr int32_t junkDelayTicks = 5;
constexpr int32_t lockGraceLength = 10;
// Moves keep refilling the grace ticks, so this limit is what finally locks a piece that is
// shifted about without falling.
constexpr uint32_t lockGraceCapMs = 2000;
constexpr int32_t pauseTextString = 40022;
constexpr int32_t unpauseTextString = 40023;

} // namespace

int32_t gravityFor(int32_t level) { return lookUp(gravityTable, level); }

int32_t junkIntervalFor(int32_t level) { return lookUp(junkIntervalTable, level); }

GameScreen::GameScreen(ControlKeys& keys, GameOptions& options, GameView& view)
    : m_controlKeys(keys), m_gameOptions(options), m_view(view) {}

GameScreen::~GameScreen() { onDeactivate(); }

void GameScreen::onDeactivate() {
    killTimer(window, gameTimerId);
    m_view.releaseDrawing();
    m_rowClearEffect.reset();
}

void GameScreen::newGame(WindowHandle gameWindow, DrawingContext* backBuffer, int32_t junkRowCount,
                         int32_t startLevel) {
    window = gameWindow;
    surface = backBuffer;
    seedRandom(tickCount());
    for (int32_t cue = 0; cue < soundCueCount; ++cue) {
        SoundImage& image = m_soundImages[static_cast<size_t>(cue)];
        if (image.empty())
            image = loadSound(soundCueNames[static_cast<size_t>(cue)]);
    }
    killTimer(window, gameTimerId);
    m_game = GameRecord{};
    // Below level 1 a lock would score less than nothing.
    m_game.level = std::max(startLevel, 1);
    m_game.gravityInterval = gravityFor(m_game.level);
    loadRandomShape(m_game.next);
    loadRandomShape(m_game.afterNext);
    // clearingRowTick would carry on a leftover effect as if it belonged to the new game's first
    // full row.
    m_rowClearEffect.reset();
    m_game.playfield.addJunkRows(junkRowCount);
    m_view.forgetLevelPicture();
    setSoftKeyVisible(pauseCommand, true);
    setSoftKeyTextFromString(pauseCommand, pauseTextString);
    m_view.chooseLevelBackground(m_game.level);
    m_gameOverEffect.reset(1);
    setTimer(window, gameTimerId, gameTimerPeriodMs);
    pieceFinished();
}

void GameScreen::onTimer(uint32_t timerId) {
    if (timerId == gameTimerId)
        tick();
}

void GameScreen::onPaint(DrawingContext* paintSurface) {
    redraw(paintSurface, toWindow, wholeScreen, noRowLeftOut);
}

void GameScreen::redraw(DrawingContext* target, bool copyToWindow, bool wellOnly, int32_t skipRow) {
    m_view.redraw(m_game, target, copyToWindow, wellOnly, skipRow);
}

// A state handler returns true to have the common ending count a gravity tick and redraw, and
// false to skip both.
void GameScreen::tick() {
    ++m_game.frameCount;
    bool wellOnly = false;
    // A delay holds up gravity, the grace countdown and the key repeat alike; only the frame count
    // goes on.
    if (m_game.delayTicks > 0) {
        --m_game.delayTicks;
        redraw(nullptr, toWindow, wellArea, noRowLeftOut);
        return;
    }
    if (m_game.lockGraceTicks > 0)
        --m_game.lockGraceTicks;
    bool goOn = true;
    switch (m_game.state) {
    case GameState::Spawning:
        m_game.chain = 0;
        if (advanceQueue()) {
            m_game.state = GameState::Falling;
            m_game.delayTicks = entryDelayTicks;
        } else {
            m_game.state = GameState::GameOver;
            playCue(SoundCue::sndLose, toItsEnd);
            m_gameOverEffect.reset(m_game.level);
        }
        break;
    case GameState::Falling:
        wellOnly = true;
        // At level 1 a piece falls on every 25th gravity tick, or on each one while drop is held.
        // When the lock fills a row, the whole screen is redrawn instead of the well.
        if (isMultiple(m_game.gravityTicks, m_game.gravityInterval) || m_game.dropHeld)
            wellOnly = !gravityStep();
        autoRepeatStep();
        break;
    case GameState::ClearingRow:
        goOn = clearingRowTick();
        break;
    case GameState::RemovingRow:
        goOn = removingRowTick();
        break;
    case GameState::CollapsingRows:
        goOn = collapsingRowsTick();
        break;
    case GameState::GameOver:
        goOn = gameOverTick();
        break;
    default:
        break;
    }
    if (!goOn)
        return;
    ++m_game.gravityTicks;
    redraw(nullptr, toWindow, wellOnly, noRowLeftOut);
}

bool GameScreen::clearingRowTick() {
    if (!m_rowClearEffect) {
        const int32_t row = m_game.playfield.lowestFullRow();
        if (row == -1) {
            pieceFinished();
            return true;
        }
        // The chain counts the rows cleared since the last spawn, so 3 makes this one the fourth.
        const bool fourthRow = m_game.chain == 3;
        playCue(fourthRow ? SoundCue::sndZandrop : SoundCue::sndPop, inTheBackground);
        m_rowClearEffect.reset(new (std::nothrow) RowClearEffect(row, fourthRow));
        // Without memory for the effect the state stays the same, and the next tick tries again.
        if (!m_rowClearEffect)
            return true;
    }
    if (m_rowClearEffect->isFinished()) {
        ++m_game.lines;
        ++m_game.chain;
        // Later rows of one drop earn more: four rows at level 2 give 20, 40, 60 and 80.
        m_game.score += m_game.chain * m_game.level * 10;
        // The row stays in the well until the next tick removes it, so the picture has to leave it
        // out. Its number is read before the effect is freed.
        redraw(nullptr, toWindow, wholeScreen, m_rowClearEffect->row);
        m_rowClearEffect.reset();
        m_game.state = GameState::RemovingRow;
        return false;
    }
    // The frame is put together in the buffer and presented once, so the window does not show the
    // well without the effect.
    redraw(nullptr, bufferOnly, wholeScreen, m_rowClearEffect->row);
    m_rowClearEffect->drawStep(m_view, m_game.playfield);
    m_view.present(nullptr, wholeScreen);
    return false;
}

bool GameScreen::removingRowTick() {
    if (!m_game.playfield.removeLowestFullRow()) {
        pieceFinished();
        return true;
    }
    m_rowClearEffect.reset();
    m_game.state = GameState::CollapsingRows;
    // clearingRowTick has already counted this row. Every tenth line raises the level, and the
    // bonus uses the old one: going from 3 to 4 adds 75 points.
    if (m_game.lines % 10 != 0)
        return true;
    const int32_t oldLevel = m_game.level;
    m_game.level = oldLevel + 1;
    m_game.score += 25 * oldLevel;
    if (m_gameOptions.changeBackgrounds && m_view.chooseLevelBackground(m_game.level))
        playCue(SoundCue::sndLevel, toItsEnd);
    m_game.gravityInterval = gravityFor(m_game.level);
    return false;
}

bool GameScreen::collapsingRowsTick() {
    if (!m_game.playfield.collapseRemovedRow()) {
        pieceFinished();
        return true;
    }
    // Goes back to look for another full row. The chain is kept, so that row scores as the next of
    // the same drop.
    m_game.state = GameState::ClearingRow;
    redraw(nullptr, toWindow, wholeScreen, noRowLeftOut);
    return false;
}

bool GameScreen::gameOverTick() {
    if (m_gameOverEffect.isFinished()) {
        killTimer(window, gameTimerId);
        return true;
    }
    bool bounce = false;
    // The window's surface goes back before the cue plays.
    {
        const WindowSurface context(window, nullptr);
        redraw(context.get(), bufferOnly, wholeScreen, noRowLeftOut);
        bounce = m_gameOverEffect.step(m_view, m_game.playfield, m_game.hiddenRows);
        m_view.present(context.get(), wholeScreen);
    }
    if (bounce)
        playCue(SoundCue::sndBounce, inTheBackground);
    return false;
}

// Lowers the piece one row or locks it; true means that the lock filled a row. A blocked piece is
// spared while grace ticks remain and at most 2000 ms have passed on the grace clock. Each fall
// resets that clock, and the next blocked step starts it again.
bool GameScreen::gravityStep() {
    if (m_game.paused)
        unpause();
    if (m_game.current.shape == -1)
        return false;
    if (m_game.current.stepDown(m_game.playfield)) {
        m_game.lockGraceStart = 0;
        return false;
    }
    if (m_game.lockGraceTicks > 0) {
        const uint32_t now = tickCount();
        if (m_game.lockGraceStart == 0) {
            m_game.lockGraceStart = now;
            return false;
        }
        if (now - m_game.lockGraceStart <= lockGraceCapMs)
            return false;
        disarmLockGrace();
    }
    m_game.lastDropTime = 0;
    lockPiece();
    disarmLockGrace();
    const bool full = m_game.playfield.lowestFullRow() >= 0;
    playCue(SoundCue::sndDrop, full);
    return afterLock(full);
}

// Takes no account of the lock grace: the piece steps down with a redraw for each row, then locks
// at once.
bool GameScreen::hardDrop() {
    if (m_game.paused)
        unpause();
    if (m_game.current.shape == -1)
        return false;
    while (m_game.current.stepDown(m_game.playfield))
        redraw(nullptr, toWindow, wellArea, noRowLeftOut);
    playCue(SoundCue::sndDrop, inTheBackground);
    lockPiece();
    const bool full = m_game.playfield.lowestFullRow() >= 0;
    m_game.lockGraceTicks = 0;
    return afterLock(full);
}

bool GameScreen::afterLock(bool full) {
    if (full) {
        m_game.state = GameState::ClearingRow;
        return true;
    }
    pieceFinished();
    return false;
}

void GameScreen::lockPiece() {
    m_game.score += m_game.level * 5;
    // Stamping comes before the shape is set to -1, which gravityStep and hardDrop take to mean
    // that there is no piece.
    m_game.current.stampInto(m_game.playfield);
    m_game.current.shape = -1;
    m_game.preview.shape = -1;
}

void GameScreen::armLockGrace() {
    // A grace already running keeps its start time, so further moves cannot push back the limit.
    if (m_game.lockGraceTicks == 0)
        m_game.lockGraceStart = tickCount();
    m_game.lockGraceTicks = lockGraceLength;
}

void GameScreen::disarmLockGrace() {
    m_game.lockGraceTicks = 0;
    m_game.lockGraceStart = 0;
}

// Needed after each sideways move, rotation or spawn, as these change where the piece would land;
// a plain fall does not.
void GameScreen::updatePreview() {
    m_game.preview = m_game.current;
    m_game.preview.settle(m_game.playfield);
}

bool GameScreen::advanceQueue() {
    m_game.preview.shape = -1;
    m_game.current = m_game.next;
    m_game.next = m_game.afterNext;
    loadRandomShape(m_game.afterNext);
    if (m_game.current.placeAtSpawn(m_game.playfield)) {
        updatePreview();
        return true;
    }
    // The queue has already moved on when the spawn fails; tick answers the false with GameOver.
    m_game.current.clear();
    return false;
}

void GameScreen::pieceFinished() {
    m_game.state = GameState::Spawning;
    ++m_game.pieceCount;
    if (!m_gameOptions.junkRows || !isMultiple(m_game.pieceCount, junkIntervalFor(m_game.level)))
        return;
    // The rows move up first to make room for the new one. The delay set below then runs before
    // Spawning is served.
    m_game.playfield.shiftRowsUp();
    m_game.playfield.addJunkRows(1);
    redraw(nullptr, toWindow, wellArea, noRowLeftOut);
    playCue(SoundCue::sndJunk, toItsEnd);
    m_game.delayTicks = junkDelayTicks;
}

// Saves the cells, then covers the well with junk tiles. A second call while paused would save
// those tiles over the real cells, hence the check.
void GameScreen::pause() {
    if (window == noWindow || m_game.paused || m_game.state == GameState::GameOver)
        return;
    m_game.pausedCells = m_game.playfield.cells;
    m_game.playfield.cells.fill(junkColour);
    killTimer(window, gameTimerId);
    m_game.paused = 1;
    redraw(nullptr, toWindow, wholeScreen, noRowLeftOut);
    setSoftKeyTextFromString(pauseCommand, unpauseTextString);
}

void GameScreen::unpause() {
    // Restoring a well that was never saved would wipe the game.
    if (!m_game.paused)
        return;
    setSoftKeyTextFromString(pauseCommand, pauseTextString);
    // The cells come back before the timer starts, so no tick works on the covered well.
    m_game.playfield.cells = m_game.pausedCells;
    m_game.paused = 0;
    redraw(nullptr, toWindow, wholeScreen, noRowLeftOut);
    setTimer(window, gameTimerId, gameTimerPeriodMs);
}

void GameScreen::playCue(SoundCue cue, bool wait) {
    playSound(m_soundImages[static_cast<size_t>(cue)], wait);
}
