/*
 * Handles the messages of a modal dialog: initialisation puts up its own soft-key bar, the done
 * command closes it, and two buttons open their targets through the shell while the dialog stays
 * open.
 */
#include "shell/about_dialog.h"

#include "shell/commands.h"

namespace {

constexpr int32_t commentButton = 1022;
constexpr int32_t webButton = 1023;
constexpr int32_t ownBar = 122;

} // namespace

int32_t AboutDialog::procedure(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t) {
    AboutDialog* self = of<AboutDialog>(dialog);
    // Without an object in the dialog's window data there is nothing to act on, so the message is
    // reported as unhandled.
    if (!self)
        return 0;
    if (message == WM_INITDIALOG) {
        self->showOwnBar(dialog, ownBar);
        initDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (lowWord(wParam)) {
    case commandDone:
        self->close(dialog, commandDone);
        return 1;
    case commentButton:
        shellOpen(commentTarget, homeFolder());
        return 0;
    case webButton:
        shellOpen(webTarget, homeFolder());
        return 0;
    default:
        return 0;
    }
}
