/*
 * Runs the message loop and passes each message after WM_CREATE first to the active screen and
 * then to the window's own handling. m_activeScreen picks the receiver; the methods that switch
 * screens set it, prepare the screens concerned and invalidate the window, so that the next paint
 * comes from the new screen. WM_CREATE loads the settings and shows the title, and WM_DESTROY
 * saves them and ends the loop.
 */
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/commands.h"
#include "app/high_score_dialog.h"
#include "app/options_dialog.h"
#include "platform/phone/menu.h"
#include "platform/phone/soft_key_bar.h"

namespace {

constexpr int32_t mainSoftKeyBarId = 102;

} // namespace

MainWindow::MainWindow(ProgramObjects& programObjects) : m_objects(programObjects) {}

MainWindow::~MainWindow() {
    if (isWindow(m_window))
        setWindowData(m_window, 0);
}

int32_t MainWindow::programEntry(int32_t showCode) {
    if (WindowHandle running = findWindow(programName, programName); running != noWindow) {
        bringToFront(running);
        return 0;
    }
    if (!registerClass({programName, procedure, CS_HREDRAW | CS_VREDRAW, whiteBrush}))
        return 0;
    // The pointer travels as a plain integer, so it is cast first to ScreenSwitcher, the type that
    // ScreenSwitcher::of() gives back to procedure().
    WindowHandle window = createWindow(0, programName, programName, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, noWindow, 0,
                                       reinterpret_cast<intptr_t>(static_cast<ScreenSwitcher*>(this)));
    if (window == noWindow)
        return 0;
    showWindow(window, showCode);
    updateWindow(window);

    Message message;
    // Comparing with 1 ends the loop on an error result as well as on the quit message.
    while (getMessage(message) == 1) {
        translateMessage(message);
        dispatchMessage(message);
    }
    return static_cast<int32_t>(message.wParam);
}

int32_t MainWindow::procedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    auto* self = static_cast<MainWindow*>(ScreenSwitcher::of(window));
    if (!self)
        return defaultWindowProcedure(window, message, wParam, lParam);
    // WM_CREATE arrives before createWindow() returns, so the handle is taken from the message;
    // onCreate() already needs it.
    self->m_window = window;
    return self->handleMessage(message, wParam, lParam);
}

Screen* MainWindow::activeScreenObject() {
    switch (m_activeScreen) {
    case titleScreenId:
        return &m_objects.titleScreen;
    case gameScreenId:
        return &m_objects.gameScreen;
    case buttonAssignScreenId:
        return &m_objects.buttonAssignScreen;
    default:
        return nullptr;
    }
}

int32_t MainWindow::handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    if (message == WM_CREATE) {
        onCreate();
        return 0;
    }
    // The screen's result is dropped: the window goes on to handle the same message, so a command
    // reaches both.
    if (Screen* screen = activeScreenObject())
        screen->handleMessage(message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_COMMAND:
        if (onCommand(lowWord(wParam)))
            return 0;
        break;
    case WM_INITMENUPOPUP:
        grayLevelItems(wParam);
        return 0;
    case MSG_GAME_FINISHED:
        onGameFinished(wParam, static_cast<uint32_t>(lParam));
        return 0;
    default:
        break;
    }
    return defaultWindowProcedure(m_window, message, wParam, lParam);
}

void MainWindow::onCreate() {
    m_objects.settingsStore.loadHighScores();
    m_objects.settingsStore.loadControlKeys(m_window);
    m_objects.settingsStore.loadGameOptions();
    // The back buffer has to exist before the renderer and the title are given its surface.
    m_objects.backBuffer.createBackBuffer();
    m_objects.gameRenderer.showIn(m_window, m_objects.backBuffer);
    enterTitle();
    m_mainSoftKeyBar = createSoftKeyBar(m_window, mainSoftKeyBarId);
    if (m_mainSoftKeyBar == noWindow)
        postQuitMessage(0);
}

void MainWindow::onClose() {
    // The name must be read while the dialog's field still exists, so this comes before the window
    // is destroyed.
    if (m_highScoreDialog)
        m_highScoreDialog->enterNow();
    destroyWindow(m_window);
}

void MainWindow::onDestroy() {
    m_objects.settingsStore.saveControlKeys();
    m_objects.settingsStore.saveGameOptions();
    m_objects.settingsStore.saveHighScores();
    m_objects.backBuffer.releaseBackBuffer();
    postQuitMessage(0);
}

bool MainWindow::onCommand(uint32_t command) {
    switch (command) {
    case commandAbout:
        AboutDialog(m_mainSoftKeyBar).run(m_window);
        return true;
    case commandOptions:
        OptionsDialog(m_objects.gameOptions, m_objects.settingsStore, m_objects.highScores, *this, m_mainSoftKeyBar)
            .run(m_window);
        return true;
    case commandExit:
        destroyWindow(m_window);
        postQuitMessage(0);
        return true;
    case commandAssignButtons:
        enterButtonAssign();
        return true;
    default:
        break;
    }
    // A preset sets both values, so commandMedium starts with 6 junk rows at level 4; a level item
    // below starts with none.
    for (const GamePreset& preset : difficultyPresets) {
        if (preset.command == command) {
            startGame(preset.junkRowCount, preset.startLevel);
            return true;
        }
    }
    for (const LevelItem& item : levelItems) {
        if (item.command == command) {
            startGame(0, item.level);
            return true;
        }
    }
    return false;
}

void MainWindow::grayLevelItems(MenuHandle menu) {
    const uint32_t highest = m_objects.settingsStore.readHighestLevel();
    for (const LevelItem& item : levelItems) {
        // With a highest level of 17, the items for 10 and 15 are enabled and those from 20 on are
        // grayed; 1 and 5 are left untouched.
        if (item.level >= firstGrayableLevel) {
            const bool reached = highest >= static_cast<uint32_t>(item.level);
            enableMenuItem(menu, item.command, reached ? MF_ENABLED : MF_GRAYED);
        }
    }
}

void MainWindow::onGameFinished(uint32_t level, uint32_t score) {
    if (m_gameFinishTaken)
        return;
    // Set before the dialog opens, because a modal dialog keeps messages flowing and the same one
    // could arrive again while it is open. startGame() clears it.
    m_gameFinishTaken = true;
    // Stored before the name is asked for, so that a run that ends meanwhile keeps it.
    if (level > m_objects.settingsStore.readHighestLevel())
        m_objects.settingsStore.writeHighestLevel(level);
    // Asked before the dialog enters the score, while the answer still tells where the score will
    // land. With -1 it has no place and no name is asked for.
    m_highlightRank = m_objects.highScores.rankOf(score);
    if (m_highlightRank != -1) {
        HighScoreDialog dialog(m_objects.highScores, m_objects.settingsStore, m_mainSoftKeyBar);
        m_highScoreDialog = &dialog;
        dialog.run(m_window, score);
        // The dialog lives on this stack frame, so the pointer must not outlast it; onClose()
        // relies on null meaning that none is open.
        m_highScoreDialog = nullptr;
        // Shows the new entry when the title is already active, a case in which enterTitle()
        // returns at once.
        redrawTitle();
    }
    enterTitle();
}

void MainWindow::redrawTitle() {
    if (m_activeScreen == titleScreenId)
        m_objects.titleScreen.draw(nullptr);
}

void MainWindow::enterTitle() {
    if (m_activeScreen == titleScreenId)
        return;
    m_previousScreen = m_activeScreen;
    m_activeScreen = titleScreenId;
    m_objects.gameScreen.onDeactivate();
    m_objects.buttonAssignScreen.onDeactivate();
    m_objects.titleScreen.enter(m_window, backBufferSurface());
    invalidate(m_window, notErasing);
}

void MainWindow::enterButtonAssign() {
    // Entering twice would save "Cancel" as the soft-key text to restore, and would make this
    // screen its own previous one.
    if (m_activeScreen == buttonAssignScreenId)
        return;
    m_previousScreen = m_activeScreen;
    m_activeScreen = buttonAssignScreenId;
    // The game is only paused, not deactivated, so leaveButtonAssign() can return to it by setting
    // the screen id.
    if (m_previousScreen == gameScreenId)
        m_objects.gameScreen.pause();
    m_objects.buttonAssignScreen.enter(m_window, backBufferSurface());
    invalidate(m_window, erasing);
}

void MainWindow::leaveButtonAssign() {
    if (m_previousScreen == gameScreenId) {
        m_activeScreen = gameScreenId;
        invalidate(m_window, erasing);
    } else {
        enterTitle();
    }
    m_objects.buttonAssignScreen.onDeactivate();
}

void MainWindow::startGame(int32_t junkRowCount, int32_t startLevel) {
    // A new game started from a running one keeps m_previousScreen, which would otherwise name the
    // game itself.
    if (m_activeScreen != gameScreenId) {
        m_previousScreen = m_activeScreen;
        m_activeScreen = gameScreenId;
    }
    m_objects.titleScreen.onDeactivate();
    // Puts the soft keys back before newGame() runs, so whatever the game sets on them comes last.
    m_objects.buttonAssignScreen.onDeactivate();
    m_gameFinishTaken = false;
    m_objects.gameScreen.newGame(m_window, backBufferSurface(), junkRowCount, startLevel);
    invalidate(m_window, notErasing);
}
