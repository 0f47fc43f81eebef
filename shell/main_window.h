#pragma once
// The program's one top-level window: its procedure, the settings it loads when it is made and saves
// when it goes, and the screen that receives its messages first.
#include "engine/game_screen.h"
#include "platform/window.h"
#include "presentation/back_buffer.h"
#include "presentation/game_renderer.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"
#include "settings/settings_store.h"

#include <cstdint>
#include <string_view>

constexpr std::string_view programName = "Zandrop";

// Which screen receives the window's messages: 0 none, 1 title, 2 game, 3 button assignment.
using ScreenId = int32_t;
constexpr ScreenId noScreen = 0;
constexpr ScreenId gameScreenId = 2;

// The program-wide objects, made before the program entry runs and destroyed after it returns, in
// reverse order: the key assignment goes last and hands the application buttons back. The game screen
// draws through its renderer until its end, so the renderer comes before it.
struct ProgramObjects {
    ControlKeys controlKeys;
    GameOptions gameOptions;
    GameRenderer gameRenderer{gameOptions};
    GameScreen gameScreen{controlKeys, gameOptions, gameRenderer};
    HighScoreTable highScores;
    BackBuffer backBuffer;
    SettingsStore settingsStore{controlKeys, gameOptions, highScores};
};

class MainWindow {
public:
    explicit MainWindow(ProgramObjects& objects);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Brings a running instance to the front, or makes the window and runs the message loop until
    // the quit message. Returns the quit code.
    int32_t programEntry(int32_t showCode);

private:
    static int32_t procedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    int32_t handleMessage(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
    void onCreate(WindowHandle window);
    void onDestroy();
    Screen* activeScreenObject();

    ProgramObjects& m_objects;
    ScreenId m_activeScreen = noScreen;
};
