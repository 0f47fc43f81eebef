#pragma once
// The one-line edit field (WC_EDIT): typed characters go in at the caret, Backspace and Back take
// back the character before it, Left and Right move it. The caret stands between characters,
// after as many as it stood after before the text was set from outside (at its end when the text
// is now shorter). The text is left-aligned or, while it fits, centred (ES_CENTER); with
// ES_AUTOHSCROLL it scrolls to keep the caret in view. EM_LIMITTEXT sets how many UTF-16 units
// typing may reach; each change tells the dialog EN_CHANGE.
#include "platform/windows/window.h"

#include <cstdint>

int32_t editFieldProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam);
