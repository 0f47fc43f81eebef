#pragma once
// The options: the four game options as check boxes, the control speed on a slider, and the reset of
// the high-score table after a question. "Done" stores the options at once, "Cancel" leaves them; a
// reset holds either way.
#include "shell/dialog_base.h"

class HighScoreTable;
class ScreenSwitcher;
class SettingsStore;
struct GameOptions;

class OptionsDialog : public DialogBase {
public:
    static constexpr int32_t templateId = 120;

    OptionsDialog(GameOptions& gameOptions, const SettingsStore& store, HighScoreTable& highScores,
                  ScreenSwitcher& switcher, const WindowHandle& mainSoftKeyBar)
        : DialogBase(mainSoftKeyBar), m_gameOptions(gameOptions), m_store(store), m_highScores(highScores),
          m_switcher(switcher) {}

    void run(WindowHandle owner) { runModal(templateId, owner, procedure); }

private:
    static int32_t procedure(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam);
    void onInit(WindowHandle dialog);
    void onDone(WindowHandle dialog, int32_t command);
    void onReset(WindowHandle dialog);

    GameOptions& m_gameOptions;
    const SettingsStore& m_store;
    HighScoreTable& m_highScores;
    ScreenSwitcher& m_switcher;
};
