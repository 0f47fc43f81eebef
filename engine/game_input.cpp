#include "engine/game_screen.h"

#include "platform/window.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"

#include <algorithm>

namespace {

constexpr uint32_t doublePressMs = 250;

bool isAppButton(uint32_t key) { return key >= VK_APP1 && key <= VK_APP6; }

// A key-down the keyboard's own auto-repeat sent: released bit clear, previously-down bit set.
bool isRepeat(int32_t lParam) { return (lParam & (KEY_RELEASED | KEY_PREVIOUSLY_DOWN)) == KEY_PREVIOUSLY_DOWN; }

} // namespace

int32_t GameScreen::handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_TIMER:
        onTimer(wParam);
        break;
    case WM_PAINT: {
        DrawingContext* paintSurface = beginPaint(window);
        onPaint(paintSurface);
        endPaint(window, paintSurface);
        break;
    }
    case WM_CHAR:
        if (isAppButton(wParam))
            onKeyDown(wParam, isRepeat(lParam));
        break;
    case WM_KEYDOWN:
        onKeyDown(wParam, isRepeat(lParam));
        break;
    case WM_KEYUP:
        onKeyUp(wParam);
        break;
    case WM_LBUTTONDOWN:
        onTap();
        break;
    case WM_COMMAND:
        if (lowWord(wParam) == pauseCommand) {
            if (paused)
                unpause();
            else
                pause();
        }
        break;
    case WM_ACTIVATE:
        if (lowWord(wParam) != WA_INACTIVE) {
            controlKeys.bindAppKeys(window);
        } else {
            controlKeys.releaseAppKeys();
            pause();
        }
        break;
    case WM_KILLFOCUS:
    case WM_INITMENUPOPUP:
        pause();
        break;
    default:
        break;
    }
    return 0;
}

void GameScreen::onKeyDown(uint32_t key, bool repeated) {
    if (paused) {
        unpause();
        return;
    }
    if (dropHeld || repeated || state != GameState::Falling)
        return;
    if (key == controlKeys.rotateCW) {
        performAction(&Piece::rotateClockwise);
    } else if (key == controlKeys.rotateCCW) {
        performAction(&Piece::rotateCounterClockwise);
    } else if (key == controlKeys.moveLeft) {
        performAction(&Piece::shiftLeft);
        leftRepeatCount = 0;
        leftRepeatInterval = initialRepeatInterval();
    } else if (key == controlKeys.moveRight) {
        performAction(&Piece::shiftRight);
        rightRepeatCount = 0;
        rightRepeatInterval = initialRepeatInterval();
    } else if (key == controlKeys.dropPiece) {
        disarmLockGrace();
        dropHeld = 1;
        bool full = false;
        if (tickCount() - lastDropTime <= doublePressMs || gameOptions.pressOnceDrop) {
            full = hardDrop();
            lastDropTime = 0;
        } else {
            full = gravityStep();
            lastDropTime = tickCount();
        }
        gameView.redraw(nullptr, true, !full, -1);
        return;
    } else {
        return;
    }
    gameView.redraw(nullptr, true, true, -1);
}

void GameScreen::performAction(PieceAction action) {
    if ((current.*action)(playfield)) {
        updatePreview();
        armLockGrace();
    } else if (lockGraceTicks == 0) {
        armLockGrace();
    }
}

// The control speed is taken from storage as it stands, so the difference may not fit 32 bits; held
// to the largest interval, such a speed never repeats.
int32_t GameScreen::initialRepeatInterval() const {
    const int64_t interval = int64_t{level < 20 ? 12 : 11} - gameOptions.controlSpeed;
    return static_cast<int32_t>(std::min<int64_t>(interval, INT32_MAX));
}

void GameScreen::onKeyUp(uint32_t key) {
    dropHeld = isKeyHeld(controlKeys.dropPiece) ? 1 : 0;
    if (state == GameState::GameOver && (key == VK_TACTION || key == VK_RETURN)) {
        postGameFinished();
        return;
    }
    if (key == controlKeys.moveRight) {
        rightRepeatCount = 0;
        rightRepeatInterval = 0;
    } else if (key == controlKeys.moveLeft) {
        leftRepeatCount = 0;
        leftRepeatInterval = 0;
    }
}

void GameScreen::onTap() {
    if (paused)
        unpause();
    else if (state == GameState::GameOver)
        postGameFinished();
}

void GameScreen::autoRepeatStep() {
    repeatMove(rightRepeatCount, rightRepeatInterval, &Piece::shiftRight);
    repeatMove(leftRepeatCount, leftRepeatInterval, &Piece::shiftLeft);
}

void GameScreen::repeatMove(int32_t& count, int32_t& interval, PieceAction move) {
    if (interval <= 0)
        return;
    ++count;
    if (count % interval != 0)
        return;
    if ((current.*move)(playfield)) {
        updatePreview();
        armLockGrace();
    }
    interval = std::max(interval - 1, 1);
}

void GameScreen::postGameFinished() {
    postMessage(window, MSG_GAME_FINISHED, static_cast<uint32_t>(level), score);
}
