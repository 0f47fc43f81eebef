#pragma once
// The shell's open request.
#include <string_view>

// Hands a "mailto:" address or an "http://" or "https://" page to the desktop; anything else is
// refused (false). The opened program runs on its own, started in `workingFolder` when one is given;
// whether it started is not known.
bool shellOpen(std::string_view target, std::string_view workingFolder = {});
