#pragma once
// The message box: caption, text wrapped to fit, the question-mark icon with MB_ICONQUESTION, and
// Yes and No on the soft keys with MB_YESNO (the Y and N keys answer too; Back is No). It runs its
// own modal loop with its owner disabled.
#include "platform/windows/window.h"

#include <cstdint>
#include <string_view>

// IDYES or IDNO for MB_YESNO, IDOK otherwise. A box closed by its owner's end answers IDNO (IDOK),
// the answer that changes nothing; 0 when it could not be shown.
int32_t messageBox(WindowHandle owner, std::string_view text, std::string_view caption, uint32_t flags);
