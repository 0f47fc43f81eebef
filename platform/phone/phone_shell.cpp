/*
 * Hooks the soft-key filter and the strip's colour into the window system.
 */
#include "platform/phone/phone_shell.h"

#include "platform/phone/shell_look.h"
#include "platform/phone/soft_key_bar.h"

void startPhoneShell() {
    setKeyFilter(softKeyFilter);
    setStripColour(shellLook::band);
}
