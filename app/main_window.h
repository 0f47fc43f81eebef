#pragma once
// The program's one top-level window: the program entry, the window procedure with the menu
// commands, the soft-key bar, the three screens and the switching between them, the end of a game,
// and the settings: loaded when the window is made, stored as each changes and once more when it goes.
#include "app/button_assign_screen.h"
#include "app/screen_switcher.h"
#include "app/title_screen.h"
#include "engine/game_screen.h"
#include "platform/phone/menu.h"
#include "platform/windows/window.h"
#include "presentation/back_buffer.h"
#include "presentation/game_renderer.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"
#include "settings/settings_store.h"

#include <cstdint>

class HighScoreDialog;

// Which screen receives the window's messages: 0 none, 1 title, 2 game, 3 button assignment.
using ScreenId = int32_t;
constexpr ScreenId noScreen = 0;
constexpr ScreenId titleScreenId = 1;
constexpr ScreenId gameScreenId = 2;
constexpr ScreenId buttonAssignScreenId = 3;

// The program-wide objects, made before the program entry runs and destroyed after it returns, in
// reverse order: the key assignment goes last and hands the application buttons back. The game screen
// draws through its renderer until its end, so the renderer comes before it.
struct ProgramObjects {
    ControlKeys controlKeys;
    GameOptions gameOptions;
    HighScoreTable highScores;
    BackBuffer backBuffer;
    SettingsStore settingsStore{controlKeys, gameOptions, highScores};
    GameRenderer gameRenderer{gameOptions};
    GameScreen gameScreen{controlKeys, gameOptions, gameRenderer};
    TitleScreen titleScreen{highScores, backBuffer};
    ButtonAssignScreen buttonAssignScreen{controlKeys, settingsStore, backBuffer};
};

class MainWindow : public ScreenSwitcher {
public:
    explicit MainWindow(ProgramObjects& objects);
    // A window still open (the loop ended on a quit message) no longer reaches this object.
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Brings a running instance to the front, or makes the window and runs the message loop until
    // the quit message. Returns the quit code.
    int32_t programEntry(int32_t showCode);

    void enterTitle();
    void enterButtonAssign();
    void leaveButtonAssign() override;
    void startGame(int32_t junkRowCount, int32_t startLevel) override;
    void redrawTitle() override;
    int32_t highlightRank() const override { return m_highlightRank; }

    ScreenId activeScreen() const { return m_activeScreen; }
    ScreenId previousScreen() const { return m_previousScreen; }

private:
    static int32_t procedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    int32_t handleMessage(uint32_t message, uint32_t wParam, int32_t lParam);
    void onCreate();
    // The window goes; a name being entered is entered first.
    void onClose();
    void onDestroy();
    // True when the command is one of the menu's.
    bool onCommand(uint32_t command);
    // Grays the level items that the highest level reached does not open yet.
    void grayLevelItems(MenuHandle menu);
    void onGameFinished(uint32_t level, uint32_t score);
    Screen* activeScreenObject();
    DrawingContext* backBufferSurface() { return m_objects.backBuffer.context(); }

    ProgramObjects& m_objects;
    WindowHandle m_window = noWindow;
    WindowHandle m_mainSoftKeyBar = noWindow;
    ScreenId m_activeScreen = noScreen;
    ScreenId m_previousScreen = noScreen;
    int32_t m_highlightRank = -1;
    // The high-score dialog while it is open.
    HighScoreDialog* m_highScoreDialog = nullptr;
    // The end-of-game message comes again at every later Action, Return or tap: only the first of
    // each game is taken.
    bool m_gameFinishTaken = false;
};
