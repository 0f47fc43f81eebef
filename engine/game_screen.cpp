#include "engine/game_screen.h"

#include "platform/window.h"
#include "settings/game_options.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t levelTableSize = 40;

constexpr std::array<int32_t, levelTableSize> gravityTable = {
    25, 22, 20, 18, 15, 13, 12, 11, 10, 9, //
    8,  7,  6,  5,  5,  5,  5,  4,  4,  4, //
    4,  3,  3,  3,  3,  3,  3,  3,  3,  2, //
    2,  2,  2,  2,  2,  2,  2,  1,  1,  1,
};

constexpr std::array<int32_t, levelTableSize> junkIntervalTable = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, //
    100, 80,  60,  40,  30,  28,  26,  24,  22,  20,  //
    19,  18,  17,  16,  15,  14,  13,  12,  11,  10,  //
    10,  10,  10,  10,  9,   9,   9,   9,   8,   8,
};

int32_t lookUp(const std::array<int32_t, levelTableSize>& table, int32_t level) {
    const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(level) - 1, 0, levelTableSize - 1);
    return table[static_cast<size_t>(index)];
}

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
constexpr uint32_t lockGraceCapMs = 2000;
constexpr int32_t pauseTextString = 40022;
constexpr int32_t unpauseTextString = 40023;

} // namespace

int32_t gravityFor(int32_t level) { return lookUp(gravityTable, level); }

int32_t junkIntervalFor(int32_t level) { return lookUp(junkIntervalTable, level); }

GameScreen::GameScreen(ControlKeys& keys, GameOptions& options)
    : controlKeys(keys), gameOptions(options), renderer(*this), gameView(renderer) {}

GameScreen::GameScreen(ControlKeys& keys, GameOptions& options, GameView& view)
    : controlKeys(keys), gameOptions(options), renderer(*this), gameView(view) {}

GameScreen::~GameScreen() { onDeactivate(); }

void GameScreen::onDeactivate() {
    killTimer(window, gameTimerId);
    gameView.releaseDrawing();
    rowClearEffect.reset();
}

void GameScreen::newGame(WindowHandle gameWindow, DrawingContext* backBuffer, int32_t junkRowCount,
                         int32_t startLevel) {
    window = gameWindow;
    surface = backBuffer;
    seedRandom(tickCount());
    for (int32_t cue = 0; cue < soundCueCount; ++cue) {
        SoundImage& image = soundImages[static_cast<size_t>(cue)];
        if (image.empty())
            image = loadSound(soundCueNames[static_cast<size_t>(cue)]);
    }
    killTimer(window, gameTimerId);
    playfield.cells.fill(emptyCell);
    // Below level 1 a lock would score less than nothing.
    level = std::max(startLevel, 1);
    gravityInterval = gravityFor(level);
    lines = 0;
    delayTicks = 0;
    frameCount = 0;
    gravityTicks = 0;
    pieceCount = 0;
    paused = 0;
    dropHeld = 0;
    current.clear();
    loadRandomShape(next);
    loadRandomShape(afterNext);
    preview = current;
    rowClearEffect.reset();
    playfield.addJunkRows(junkRowCount);
    score = 0;
    chain = 0;
    lastDropTime = 0;
    rightRepeatCount = 0;
    rightRepeatInterval = 0;
    leftRepeatCount = 0;
    leftRepeatInterval = 0;
    lockGraceTicks = 0;
    lockGraceStart = 0;
    hiddenRows.fill(0);
    gameView.forgetLevelPicture();
    setSoftKeyVisible(pauseCommand, true);
    setSoftKeyTextFromString(pauseCommand, pauseTextString);
    gameView.chooseLevelBackground(level);
    gameOverEffect.reset(1);
    setTimer(window, gameTimerId, gameTimerPeriodMs);
    pieceFinished();
}

void GameScreen::onTimer(uint32_t timerId) {
    if (timerId == gameTimerId)
        tick();
}

void GameScreen::onPaint(DrawingContext* paintSurface) { gameView.redraw(paintSurface, true, false, -1); }

void GameScreen::tick() {
    ++frameCount;
    bool wellOnly = false;
    if (delayTicks > 0) {
        --delayTicks;
        gameView.redraw(nullptr, true, true, -1);
        return;
    }
    if (lockGraceTicks > 0)
        --lockGraceTicks;
    bool goOn = true;
    switch (state) {
    case GameState::Spawning:
        chain = 0;
        if (advanceQueue()) {
            state = GameState::Falling;
            delayTicks = entryDelayTicks;
        } else {
            state = GameState::GameOver;
            playCue(SoundCue::sndLose, true);
            gameOverEffect.reset(level);
        }
        break;
    case GameState::Falling:
        wellOnly = true;
        if (isMultiple(gravityTicks, gravityInterval) || dropHeld)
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
    ++gravityTicks;
    gameView.redraw(nullptr, true, wellOnly, -1);
}

bool GameScreen::clearingRowTick() {
    if (!rowClearEffect) {
        const int32_t row = playfield.lowestFullRow();
        if (row == -1) {
            pieceFinished();
            return true;
        }
        const bool fourthRow = chain == 3;
        playCue(fourthRow ? SoundCue::sndZandrop : SoundCue::sndPop, false);
        rowClearEffect.reset(new (std::nothrow) RowClearEffect(row, fourthRow));
        if (!rowClearEffect)
            return true;
    }
    if (rowClearEffect->isFinished()) {
        ++lines;
        ++chain;
        score += chain * level * 10;
        gameView.redraw(nullptr, true, false, rowClearEffect->row);
        rowClearEffect.reset();
        state = GameState::RemovingRow;
        return false;
    }
    gameView.redraw(nullptr, false, false, rowClearEffect->row);
    rowClearEffect->drawStep(*this);
    gameView.present(nullptr, false);
    return false;
}

bool GameScreen::removingRowTick() {
    if (!playfield.removeLowestFullRow()) {
        pieceFinished();
        return true;
    }
    rowClearEffect.reset();
    state = GameState::CollapsingRows;
    if (lines % 10 != 0)
        return true;
    const int32_t oldLevel = level;
    level = oldLevel + 1;
    score += 25 * oldLevel;
    if (gameOptions.changeBackgrounds && gameView.chooseLevelBackground(level))
        playCue(SoundCue::sndLevel, true);
    gravityInterval = gravityFor(level);
    return false;
}

bool GameScreen::collapsingRowsTick() {
    if (!playfield.collapseRemovedRow()) {
        pieceFinished();
        return true;
    }
    state = GameState::ClearingRow;
    gameView.redraw(nullptr, true, false, -1);
    return false;
}

bool GameScreen::gameOverTick() {
    if (gameOverEffect.isFinished()) {
        killTimer(window, gameTimerId);
        return true;
    }
    DrawingContext* context = windowContext(window);
    gameView.redraw(context, false, false, -1);
    const bool bounce = gameOverEffect.step(*this);
    gameView.present(context, false);
    releaseWindowContext(window, context);
    if (bounce)
        playCue(SoundCue::sndBounce, false);
    return false;
}

bool GameScreen::gravityStep() {
    if (paused)
        unpause();
    if (current.shape == -1)
        return false;
    if (current.stepDown(playfield)) {
        lockGraceStart = 0;
        return false;
    }
    if (lockGraceTicks > 0) {
        const uint32_t now = tickCount();
        if (lockGraceStart == 0) {
            lockGraceStart = now;
            return false;
        }
        if (now - lockGraceStart <= lockGraceCapMs)
            return false;
        disarmLockGrace();
    }
    lastDropTime = 0;
    lockPiece();
    disarmLockGrace();
    const bool full = playfield.lowestFullRow() >= 0;
    playCue(SoundCue::sndDrop, full);
    return afterLock(full);
}

bool GameScreen::hardDrop() {
    if (paused)
        unpause();
    if (current.shape == -1)
        return false;
    while (current.stepDown(playfield))
        gameView.redraw(nullptr, true, true, -1);
    playCue(SoundCue::sndDrop, false);
    lockPiece();
    const bool full = playfield.lowestFullRow() >= 0;
    lockGraceTicks = 0;
    return afterLock(full);
}

bool GameScreen::afterLock(bool full) {
    if (full) {
        state = GameState::ClearingRow;
        return true;
    }
    pieceFinished();
    return false;
}

void GameScreen::lockPiece() {
    score += level * 5;
    current.stampInto(playfield);
    current.shape = -1;
    preview.shape = -1;
}

void GameScreen::armLockGrace() {
    if (lockGraceTicks == 0)
        lockGraceStart = tickCount();
    lockGraceTicks = lockGraceLength;
}

void GameScreen::disarmLockGrace() {
    lockGraceTicks = 0;
    lockGraceStart = 0;
}

void GameScreen::updatePreview() {
    preview = current;
    preview.settle(playfield);
}

bool GameScreen::advanceQueue() {
    preview.shape = -1;
    current = next;
    next = afterNext;
    loadRandomShape(afterNext);
    if (current.placeAtSpawn(playfield)) {
        updatePreview();
        return true;
    }
    current.clear();
    return false;
}

void GameScreen::pieceFinished() {
    state = GameState::Spawning;
    ++pieceCount;
    if (!gameOptions.junkRows || !isMultiple(pieceCount, junkIntervalFor(level)))
        return;
    playfield.shiftRowsUp();
    playfield.addJunkRows(1);
    gameView.redraw(nullptr, true, true, -1);
    playCue(SoundCue::sndJunk, true);
    delayTicks = junkDelayTicks;
}

void GameScreen::pause() {
    if (window == noWindow || paused || state == GameState::GameOver)
        return;
    pausedCells = playfield.cells;
    playfield.cells.fill(junkColour);
    killTimer(window, gameTimerId);
    paused = 1;
    gameView.redraw(nullptr, true, false, -1);
    setSoftKeyTextFromString(pauseCommand, unpauseTextString);
}

void GameScreen::unpause() {
    // Restoring a well that was never saved would wipe the game.
    if (!paused)
        return;
    setSoftKeyTextFromString(pauseCommand, pauseTextString);
    playfield.cells = pausedCells;
    paused = 0;
    gameView.redraw(nullptr, true, false, -1);
    setTimer(window, gameTimerId, gameTimerPeriodMs);
}

void GameScreen::playCue(SoundCue cue, bool wait) {
    playSound(soundImages[static_cast<size_t>(cue)], wait);
}
