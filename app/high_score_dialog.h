#pragma once
// The high-score entry after a game whose score enters the table: it congratulates with the rank,
// shows the score and takes a name of up to 10 characters, entered with the score at "Done" and
// stored at once. There is no way out without the entry.
#include "app/dialog_base.h"

#include <cstdint>

class HighScoreTable;
class SettingsStore;

class HighScoreDialog : public DialogBase {
public:
    static constexpr int32_t templateId = 108;
    static constexpr int32_t nameField = 1001;
    static constexpr int32_t nameLimit = 10;

    HighScoreDialog(HighScoreTable& highScores, const SettingsStore& store, const WindowHandle& mainSoftKeyBar)
        : DialogBase(mainSoftKeyBar), m_highScores(highScores), m_store(store) {}

    // Returns when the name has been entered.
    void run(WindowHandle owner, uint32_t score);
    // While the dialog is open, does what "Done" does with the name typed so far: for a window that
    // is closing under it.
    void enterNow();

private:
    friend class DialogBase;
    void onInit(WindowHandle dialog);
    bool onCommand(WindowHandle dialog, uint32_t command);

    HighScoreTable& m_highScores;
    const SettingsStore& m_store;
    uint32_t m_score = 0;
    WindowHandle m_dialog = noWindow;
};
