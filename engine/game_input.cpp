/*
 * Turns window messages into moves of the falling piece, pausing and the end of the game. A
 * key-down acts at once; a sideways key also sets up a repeat, which autoRepeatStep carries on at
 * timer ticks until the key-up clears it. The lock grace, drop and repeat fields in m_game are
 * shared with the timer code, which changes them too.
 */
#include "engine/game_screen.h"

#include "platform/windows/window.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"

#include <algorithm>

namespace {

constexpr uint32_t doublePressMs = 250;

// A key-down the keyboard's own auto-repeat sent: released bit clear, previously-down bit set.
bool isRepeat(int32_t lParam) { return (lParam & (KEY_RELEASED | KEY_PREVIOUSLY_DOWN)) == KEY_PREVIOUSLY_DOWN; }

} // namespace

int32_t GameScreen::handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_TIMER:
        onTimer(wParam);
        break;
    case WM_PAINT:
        paint(&GameScreen::onPaint);
        break;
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
            if (m_game.paused)
                unpause();
            else
                pause();
        }
        break;
    case WM_ACTIVATE:
        if (lowWord(wParam) != WA_INACTIVE) {
            m_controlKeys.bindAppKeys(window);
        } else {
            // Losing activation pauses the game; coming back binds the keys again but does not
            // resume it.
            m_controlKeys.releaseAppKeys();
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
    if (m_game.paused) {
        unpause();
        return;
    }
    // The keyboard's repeats are dropped because repeatMove counts sideways repeats in game ticks
    // and tick carries on a held drop.
    if (m_game.dropHeld || repeated || m_game.state != GameState::Falling)
        return;
    if (key == m_controlKeys.rotateCW) {
        performAction(&Piece::rotateClockwise);
    } else if (key == m_controlKeys.rotateCCW) {
        performAction(&Piece::rotateCounterClockwise);
    } else if (key == m_controlKeys.moveLeft) {
        performAction(&Piece::shiftLeft);
        m_game.leftRepeatCount = 0;
        m_game.leftRepeatInterval = initialRepeatInterval();
    } else if (key == m_controlKeys.moveRight) {
        performAction(&Piece::shiftRight);
        m_game.rightRepeatCount = 0;
        m_game.rightRepeatInterval = initialRepeatInterval();
    } else if (key == m_controlKeys.dropPiece) {
        // With the grace gone, a piece that cannot fall locks on this very press.
        disarmLockGrace();
        m_game.dropHeld = 1;
        bool full = false;
        // A second press 200 ms after the first drops the piece to the bottom; after 300 ms it is
        // one more single step.
        if (tickCount() - m_game.lastDropTime <= doublePressMs || m_gameOptions.pressOnceDrop) {
            full = hardDrop();
            m_game.lastDropTime = 0;
        } else {
            full = gravityStep();
            m_game.lastDropTime = tickCount();
        }
        redraw(nullptr, toWindow, !full, noRowLeftOut);
        return;
    } else {
        return;
    }
    redraw(nullptr, toWindow, wellArea, noRowLeftOut);
}

// A successful move refills the lock grace. A blocked one starts it only when none is running, so
// pushing against a wall cannot prolong it.
void GameScreen::performAction(PieceAction action) {
    if ((m_game.current.*action)(m_game.playfield)) {
        updatePreview();
        armLockGrace();
    } else if (m_game.lockGraceTicks == 0) {
        armLockGrace();
    }
}

// The control speed is taken from storage as it stands, so the difference may not fit 32 bits; held
// to the largest interval, such a speed never repeats.
int32_t GameScreen::initialRepeatInterval() const {
    // Level 5 with a control speed of 3 gives 9 ticks. A result of 0 or less turns repeating off
    // in repeatMove.
    const int64_t interval = int64_t{m_game.level < 20 ? 12 : 11} - m_gameOptions.controlSpeed;
    return static_cast<int32_t>(std::min<int64_t>(interval, INT32_MAX));
}

void GameScreen::onKeyUp(uint32_t key) {
    // Asks for the key's present state, so releasing another key does not end a held drop.
    m_game.dropHeld = isKeyHeld(m_controlKeys.dropPiece) ? 1 : 0;
    if (m_game.state == GameState::GameOver && (key == VK_TACTION || key == VK_RETURN)) {
        postGameFinished();
        return;
    }
    if (key == m_controlKeys.moveRight) {
        m_game.rightRepeatCount = 0;
        m_game.rightRepeatInterval = 0;
    } else if (key == m_controlKeys.moveLeft) {
        m_game.leftRepeatCount = 0;
        m_game.leftRepeatInterval = 0;
    }
}

void GameScreen::onTap() {
    if (m_game.paused)
        unpause();
    else if (m_game.state == GameState::GameOver)
        postGameFinished();
}

void GameScreen::autoRepeatStep() {
    repeatMove(m_game.rightRepeatCount, m_game.rightRepeatInterval, &Piece::shiftRight);
    repeatMove(m_game.leftRepeatCount, m_game.leftRepeatInterval, &Piece::shiftLeft);
}

// The count runs on while the interval shrinks, so the gaps close quickly: from 9, moves are tried
// at counts 9, 16, 21, 24 and 25, and in the end on every tick. A blocked move shortens the
// interval too.
void GameScreen::repeatMove(int32_t& count, int32_t& interval, PieceAction move) {
    if (interval <= 0)
        return;
    ++count;
    if (count % interval != 0)
        return;
    if ((m_game.current.*move)(m_game.playfield)) {
        updatePreview();
        armLockGrace();
    }
    interval = std::max(interval - 1, 1);
}

void GameScreen::postGameFinished() {
    postMessage(window, MSG_GAME_FINISHED, static_cast<uint32_t>(m_game.level), m_game.score);
}
