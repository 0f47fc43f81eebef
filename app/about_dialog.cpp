/*
 * Swaps in the box's own soft-key bar when it opens, hands one of two targets to the shell when a
 * button is pressed, and ends the box only on the done command.
 */
#include "app/about_dialog.h"

#include "app/commands.h"
#include "platform/base/home_folder.h"
#include "platform/phone/shell_open.h"

namespace {

constexpr int32_t commentButton = 1022;
constexpr int32_t webButton = 1023;
constexpr int32_t ownBar = 122;

} // namespace

void AboutDialog::onInit(WindowHandle dialog) {
    showOwnBar(dialog, ownBar);
    initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
}

bool AboutDialog::onCommand(WindowHandle dialog, uint32_t command) {
    switch (command) {
    case commandDone:
        close(dialog, commandDone);
        return true;
    case commentButton:
        shellOpen(commentTarget, homeFolder());
        // False makes the dialog procedure answer 0, and the box stays open.
        return false;
    case webButton:
        shellOpen(webTarget, homeFolder());
        return false;
    default:
        return false;
    }
}
