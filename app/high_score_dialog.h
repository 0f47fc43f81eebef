#pragma once
// The high-score entry after a game whose score enters the table: it congratulates with the rank,
// shows the score and takes a name of up to 10 characters, entered with the score at "Done". There
// is no way out without the entry.
#include "app/dialog_base.h"

#include <cstdint>

class HighScoreTable;

class HighScoreDialog : public DialogBase {
public:
    static constexpr int32_t templateId = 108;
    static constexpr int32_t nameField = 1001;
    static constexpr int32_t nameLimit = 10;

    HighScoreDialog(HighScoreTable& highScores, const WindowHandle& mainSoftKeyBar)
        : DialogBase(mainSoftKeyBar), m_highScores(highScores) {}

    // Returns when the name has been entered.
    void run(WindowHandle owner, uint32_t score);

private:
    friend class DialogBase;
    void onInit(WindowHandle dialog);
    bool onCommand(WindowHandle dialog, uint32_t command);

    HighScoreTable& m_highScores;
    uint32_t m_score = 0;
};
