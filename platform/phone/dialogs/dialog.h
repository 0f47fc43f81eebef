#pragma once
// Modal dialogs made from templates, their items, and the phone shell's dialog initialisation.
// In a dialog Up and Down move the focus between WS_TABSTOP controls, Action or Return presses the
// focused button or toggles the focused check box, Return elsewhere sends WM_COMMAND IDOK, Back
// sends IDCANCEL, and a tap does the same as Action on the control under it. A key the control
// keeps by its WM_GETDLGCODE answer (Back in an edit field that holds text) is the control's alone;
// keys addressed to windows outside the dialog are left to them.
#include "platform/phone/shell_resources.h"
#include "platform/windows/window.h"

#include <cstdint>
#include <string>
#include <string_view>

// Answers true (1) when it handled the message, false (0) to leave it to the default handling.
// WM_INITDIALOG arrives with the parameter in lParam and the first tab stop in wParam; answering
// true gives that control the focus. Controls report in WM_COMMAND (their id in the low 16 bits of
// wParam, the notification in the high 16, the control in lParam) and sliders in WM_HSCROLL.
using DialogProcedure = int32_t (*)(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam);

// Runs the dialog, owned by `owner`, which is disabled while it is open; returns the code given to
// endDialog. -1 when the template does not exist or the dialog could not be made, or when the
// dialog was destroyed without endDialog (its owner closed). The dialog's window data starts as
// `parameter`, which WM_INITDIALOG also carries in lParam (its low 32 bits).
int32_t dialogBoxParam(int32_t templateId, WindowHandle owner, DialogProcedure procedure, intptr_t parameter);
int32_t dialogBoxIndirectParam(const DialogTemplate& dialogTemplate, WindowHandle owner, DialogProcedure procedure,
                               intptr_t parameter);
// The dialog closes once its procedure returns; dialogBoxParam then returns `result`.
bool endDialog(WindowHandle dialog, int32_t result);
// SHIDIF_DONEBUTTON, SHIDIF_SIZEDLG, SHIDIF_SIZEDLGFULLSCREEN, SHIDIF_SIPDOWN. Sizing to the screen
// or full screen makes the dialog cover the main screen, its title in a band at the top.
bool initDialog(WindowHandle dialog, uint32_t flags);

WindowHandle dialogItem(WindowHandle dialog, int32_t id);
bool setDialogItemText(WindowHandle dialog, int32_t id, std::string_view text);
// The item's text cut to `capacity` - 1 UTF-16 code units (never half a surrogate pair), as a
// buffer of `capacity` units with its terminator would hold it. Returns the units kept; 0 with an
// empty text when there is no such item.
uint32_t dialogItemText(WindowHandle dialog, int32_t id, std::string& text, uint32_t capacity);
uint32_t dialogItemText(WindowHandle dialog, int32_t id, char16_t* buffer, uint32_t capacity);
// 0 when there is no such item.
int32_t sendDialogItemMessage(WindowHandle dialog, int32_t id, uint32_t message, uint32_t wParam, int32_t lParam);
