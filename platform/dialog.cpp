/*
 * Dialog calls that open no dialog: they answer with failure, no window, zero or empty text. Only
 * dialogBoxParam does any work, looking up its template before passing it on.
 */
#include "platform/dialog.h"

int32_t dialogBoxParam(int32_t templateId, WindowHandle owner, DialogProcedure procedure, intptr_t parameter) {
    const DialogTemplate* found = findDialogTemplate(templateId);
    // An unknown template gives -1, the same result as dialogBoxIndirectParam, so the caller
    // cannot tell the two apart.
    return found ? dialogBoxIndirectParam(*found, owner, procedure, parameter) : -1;
}
int32_t dialogBoxIndirectParam(const DialogTemplate&, WindowHandle, DialogProcedure, intptr_t) { return -1; }
bool endDialog(WindowHandle, int32_t) { return false; }
bool initDialog(WindowHandle, uint32_t) { return false; }
bool isDialog(WindowHandle) { return false; }
WindowHandle dialogItem(WindowHandle, int32_t) { return noWindow; }
bool setDialogItemText(WindowHandle, int32_t, std::string_view) { return false; }
uint32_t dialogItemText(WindowHandle, int32_t, std::string& text, uint32_t) {
    text.clear();
    return 0;
}
uint32_t dialogItemText(WindowHandle, int32_t, char16_t* buffer, uint32_t capacity) {
    // With a capacity of 0 the buffer is not touched; otherwise it becomes an empty terminated
    // string.
    if (capacity > 0)
        buffer[0] = 0;
    return 0;
}
int32_t sendDialogItemMessage(WindowHandle, int32_t, uint32_t, uint32_t, int32_t) { return 0; }
