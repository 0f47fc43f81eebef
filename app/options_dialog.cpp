/*
 * Carries the options between m_gameOptions and the dialog's controls: onInit copies them into the
 * check boxes and the slider, and onDone reads them back, saves them and closes. The options are
 * not touched in between, so cancelling only has to close the dialog. The reset goes its own way
 * through the high-score table and does not close the dialog.
 */
#include "app/options_dialog.h"

#include "app/commands.h"
#include "app/screen_switcher.h"
#include "platform/base/resources.h"
#include "platform/phone/dialogs/message_box.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"
#include "settings/settings_store.h"

namespace {

constexpr int32_t speedSlider = 1013;
constexpr int32_t resetButton = 1020;
constexpr int32_t resetQuestionString = 40024;
constexpr int32_t ownBar = 121;
constexpr int32_t slowest = 1;
constexpr int32_t fastest = 10;

struct OptionBox {
    int32_t id;
    // A pointer to member, so that onInit and onDone walk one table and a box is filled from the
    // same field it is read back into.
    uint8_t GameOptions::*flag;
};

constexpr OptionBox optionBoxes[] = {
    {1014, &GameOptions::junkRows},
    {1015, &GameOptions::changeBackgrounds},
    {1017, &GameOptions::dropPreview},
    {1019, &GameOptions::pressOnceDrop},
};

} // namespace

bool OptionsDialog::onCommand(WindowHandle dialog, uint32_t command) {
    const auto result = static_cast<int32_t>(command);
    switch (result) {
    case IDOK:
    case static_cast<int32_t>(commandDone):
        onDone(dialog, result);
        return true;
    case IDCANCEL:
    case static_cast<int32_t>(commandCancel):
        close(dialog, result);
        return true;
    case resetButton:
        onReset(dialog);
        return false;
    default:
        return false;
    }
}

void OptionsDialog::onInit(WindowHandle dialog) {
    for (const OptionBox& box : optionBoxes)
        sendDialogItemMessage(dialog, box.id, BM_SETCHECK, m_gameOptions.*box.flag ? BST_CHECKED : BST_UNCHECKED, 0);
    // The range travels as one value, 1 in the low word and 10 in the high word: 0x000A0001. It is
    // set before the position because a trackbar keeps its position within its range.
    sendDialogItemMessage(dialog, speedSlider, TBM_SETRANGE, 0, static_cast<int32_t>(makeWParam(slowest, fastest)));
    sendDialogItemMessage(dialog, speedSlider, TBM_SETPOS, 1, m_gameOptions.controlSpeed);
    showOwnBar(dialog, ownBar);
    initDialog(dialog, SHIDIF_SIZEDLGFULLSCREEN);
}

void OptionsDialog::onDone(WindowHandle dialog, int32_t command) {
    for (const OptionBox& box : optionBoxes)
        m_gameOptions.*box.flag = sendDialogItemMessage(dialog, box.id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    m_gameOptions.controlSpeed = sendDialogItemMessage(dialog, speedSlider, TBM_GETPOS, 0, 0);
    m_store.saveGameOptions();
    close(dialog, command);
}

void OptionsDialog::onReset(WindowHandle dialog) {
    // Any answer but Yes leaves the table and its stored copy alone.
    if (messageBox(dialog, loadString(resetQuestionString), programName, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_highScores.resetToDefaults();
    m_store.saveHighScores();
    m_switcher.redrawTitle();
}
