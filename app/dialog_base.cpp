/*
 * Ties a dialog object to its window and swaps the soft-key bars: runModal() passes the base
 * pointer that dispatch() reads back, and the main bar hidden by showOwnBar() returns in close().
 */
#include "app/dialog_base.h"

#include "platform/phone/soft_key_bar.h"

int32_t DialogBase::runModal(int32_t templateId, WindowHandle owner, DialogProcedure procedure) {
    return dialogBoxParam(templateId, owner, procedure, reinterpret_cast<intptr_t>(this));
}

void DialogBase::showOwnBar(WindowHandle dialog, int32_t barId) {
    m_ownBar = createSoftKeyBar(dialog, barId);
    if (m_ownBar == noWindow)
        postQuitMessage(0);
    showWindow(m_mainSoftKeyBar, SW_HIDE);
    showWindow(m_ownBar, SW_SHOW);
}

void DialogBase::close(WindowHandle dialog, int32_t result) {
    showWindow(m_mainSoftKeyBar, SW_SHOW);
    showWindow(m_ownBar, SW_HIDE);
    endDialog(dialog, result);
}
