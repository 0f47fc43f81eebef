#pragma once
// The options: the four game options as check boxes, the control speed on a slider, and the reset of
// the high-score table after a question. "Done" stores the options at once, "Cancel" leaves them; a
// reset is stored at once and holds either way.
#include "app/dialog_base.h"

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

    void run(WindowHandle owner) { runModal<OptionsDialog>(templateId, owner); }

private:
    friend class DialogBase;
    void onInit(WindowHandle dialog);
    bool onCommand(WindowHandle dialog, uint32_t command);
    void onDone(WindowHandle dialog, int32_t command);
    void onReset(WindowHandle dialog);

    GameOptions& m_gameOptions;
    const SettingsStore& m_store;
    HighScoreTable& m_highScores;
    ScreenSwitcher& m_switcher;
};
