#pragma once
// What the three dialogs share: each is an object that runs itself as a modal dialog and finds itself
// again through the dialog's window data, and each shows its own soft-key bar in place of the main
// window's while it is open.
#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>

class DialogBase {
protected:
    explicit DialogBase(const WindowHandle& mainSoftKeyBar) : m_mainSoftKeyBar(mainSoftKeyBar) {}
    ~DialogBase() = default;
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Runs the dialog of that template over the owner; returns when it has ended.
    int32_t runModal(int32_t templateId, WindowHandle owner, DialogProcedure procedure);
    template <typename Dialog>
    static Dialog* of(WindowHandle dialog) {
        return static_cast<Dialog*>(reinterpret_cast<DialogBase*>(windowData(dialog)));
    }
    // Makes the dialog's bar from the bar resource, posting the quit message when it cannot be made,
    // and shows it in place of the main bar.
    void showOwnBar(WindowHandle dialog, int32_t barId);
    // Gives the main bar back and ends the dialog with the result.
    void close(WindowHandle dialog, int32_t result);

private:
    const WindowHandle& m_mainSoftKeyBar;
    WindowHandle m_ownBar = noWindow;
};
