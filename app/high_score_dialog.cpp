/*
 * Asks for a name and enters it in the table with the score of the game. run() keeps the score for
 * onInit(), which shows it with its rank. m_dialog is set only while a name can still be entered,
 * so enterNow() can finish the dialog from outside by the same path as the done command.
 */
#include "app/high_score_dialog.h"

#include "app/commands.h"
#include "platform/base/resources.h"
#include "settings/high_score_table.h"
#include "settings/settings_store.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t rankText = 1002;
constexpr int32_t scoreText = 1003;
constexpr int32_t congratulationsString = 40016;
constexpr int32_t ownBar = 122;
constexpr std::string_view rankWords[] = {"highest", "2nd highest", "3rd highest"};

// The congratulation with the rank word in place of its "%s".
std::string congratulation(int32_t rank) {
    // A text without "%s" is returned unchanged. The rank is an index into the three words, so it
    // must be 0 to 2; 0 reads "highest".
    std::string text(loadString(congratulationsString));
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, rankWords[rank]);
    return text;
}

} // namespace

void HighScoreDialog::run(WindowHandle owner, uint32_t score) {
    m_score = score;
    runModal<HighScoreDialog>(templateId, owner);
    m_dialog = noWindow;
}

void HighScoreDialog::enterNow() {
    if (m_dialog != noWindow)
        onCommand(m_dialog, commandDone);
}

void HighScoreDialog::onInit(WindowHandle dialog) {
    m_dialog = dialog;
    showOwnBar(dialog, ownBar);
    initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG);
    m_highScores.fillDefaults();
    initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN);
    int32_t rank = m_highScores.rankOf(m_score);
    // A score without a place has rank -1, which must not reach the word list as an index; it is
    // shown as the last rank.
    if (rank < 0 || rank >= HighScoreTable::entryCount)
        rank = HighScoreTable::entryCount - 1;
    setDialogItemText(dialog, rankText, congratulation(rank));
    setDialogItemText(dialog, scoreText, std::to_string(m_score));
    sendDialogItemMessage(dialog, nameField, EM_LIMITTEXT, nameLimit, 0);
    setFocus(dialogItem(dialog, nameField));
}

bool HighScoreDialog::onCommand(WindowHandle dialog, uint32_t command) {
    if (command != commandDone)
        return false;
    char16_t name[HighScoreEntry::nameUnits];
    std::u16string_view typed(name, dialogItemText(dialog, nameField, name, HighScoreEntry::nameUnits));
    // On the desktop Space is also the Action key that ends a lost game, so a player who presses it
    // once too often would otherwise start the name with a space.
    typed.remove_prefix(std::min(typed.find_first_not_of(u' '), typed.size()));
    // "  Al " has lost its two leading spaces by now and drops 3 - 2 = 1 here. For a name of
    // spaces only, nothing is left, npos + 1 wraps to 0 and nothing is removed.
    typed.remove_suffix(typed.size() - std::min(typed.find_last_not_of(u' ') + 1, typed.size()));
    m_highScores.insertEntry(m_score, typed);
    m_store.saveHighScores();
    // Cleared before the dialog ends, so that enterNow() cannot enter the same score twice.
    m_dialog = noWindow;
    close(dialog, commandDone);
    return true;
}
