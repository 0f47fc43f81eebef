#pragma once
// What the three dialogs share: each is an object that runs itself as a modal dialog and finds itself
// again through the dialog's window data, and each shows its own soft-key bar in place of the main
// window's while it is open. A dialog answers WM_INITDIALOG with onInit(dialog) and each WM_COMMAND
// with onCommand(dialog, command), which is true when the command counts as handled.
#include "platform/phone/dialogs/dialog.h"
#include "platform/windows/window.h"

#include <cstdint>

class DialogBase {
protected:
    explicit DialogBase(const WindowHandle& mainSoftKeyBar) : m_mainSoftKeyBar(mainSoftKeyBar) {}
    ~DialogBase() = default;
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Runs the dialog of that template over the owner; returns when it has ended.
    template <typename Dialog>
    int32_t runModal(int32_t templateId, WindowHandle owner) {
        return runModal(templateId, owner, &dispatch<Dialog>);
    }
    // Makes the dialog's bar from the bar resource, posting the quit message when it cannot be made,
    // and shows it in place of the main bar.
    void showOwnBar(WindowHandle dialog, int32_t barId);
    // Gives the main bar back and ends the dialog with the result.
    void close(WindowHandle dialog, int32_t result);

private:
    int32_t runModal(int32_t templateId, WindowHandle owner, DialogProcedure procedure);
    template <typename Dialog>
    static int32_t dispatch(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t) {
        auto* self = static_cast<Dialog*>(reinterpret_cast<DialogBase*>(windowData(dialog)));
        if (!self)
            return 0;
        if (message == WM_INITDIALOG) {
            self->onInit(dialog);
            return 1;
        }
        return message == WM_COMMAND && self->onCommand(dialog, lowWord(wParam)) ? 1 : 0;
    }

    const WindowHandle& m_mainSoftKeyBar;
    WindowHandle m_ownBar = noWindow;
};
