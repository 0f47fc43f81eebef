/*
 * Runs the single top-level window from creation to quit. The static procedure has no object of
 * its own, so it reaches the MainWindow through a file-level pointer that the constructor sets and
 * the destructor clears. Creation loads the settings and prepares drawing; destruction saves the
 * settings and posts the quit message that ends the loop in programEntry.
 */
#include "shell/main_window.h"

namespace {

MainWindow* theMainWindow = nullptr;

} // namespace

MainWindow::MainWindow(ProgramObjects& programObjects) : m_objects(programObjects) { theMainWindow = this; }

MainWindow::~MainWindow() { theMainWindow = nullptr; }

int32_t MainWindow::programEntry(int32_t showCode) {
    if (WindowHandle running = findWindow(programName, programName); running != noWindow) {
        bringToFront(running);
        return 0;
    }
    if (!registerClass({programName, procedure, CS_HREDRAW | CS_VREDRAW, whiteBrush}))
        return 0;
    WindowHandle window = createWindow(0, programName, programName, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, noWindow);
    if (window == noWindow)
        return 0;
    showWindow(window, showCode);
    updateWindow(window);

    Message message;
    // Any result other than 1 ends the loop, including the one for the quit message, whose wParam
    // is the exit code.
    while (getMessage(message) == 1) {
        translateMessage(message);
        dispatchMessage(message);
    }
    return static_cast<int32_t>(message.wParam);
}

int32_t MainWindow::procedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return theMainWindow ? theMainWindow->handleMessage(window, message, wParam, lParam)
                         : defaultWindowProcedure(window, message, wParam, lParam);
}

Screen* MainWindow::activeScreenObject() {
    switch (m_activeScreen) {
    case gameScreenId:
        return &m_objects.gameScreen;
    default:
        return nullptr;
    }
}

int32_t MainWindow::handleMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    // Creation is handled here alone; no screen gets this message.
    if (message == WM_CREATE) {
        onCreate(window);
        return 0;
    }
    // The screen sees the message first, but its result is not used, so the switch below still
    // runs.
    if (Screen* screen = activeScreenObject())
        screen->handleMessage(message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

void MainWindow::onCreate(WindowHandle window) {
    m_objects.settingsStore.loadHighScores();
    m_objects.settingsStore.loadControlKeys(window);
    m_objects.settingsStore.loadGameOptions();
    // The back buffer is created before the renderer is handed it.
    m_objects.backBuffer.createBackBuffer();
    m_objects.gameRenderer.showIn(window, m_objects.backBuffer);
}

void MainWindow::onDestroy() {
    m_objects.settingsStore.saveControlKeys();
    m_objects.settingsStore.saveGameOptions();
    m_objects.settingsStore.saveHighScores();
    m_objects.backBuffer.releaseBackBuffer();
    postQuitMessage(0);
}
