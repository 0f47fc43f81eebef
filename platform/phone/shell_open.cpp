#include "platform/phone/shell_open.h"

#include "platform/base/text_encoding.h"
#include "platform/windows/window_manager.h"

namespace {

// Only mail and web addresses leave the program, so that no target can start a program or open a file.
bool isOpenableTarget(std::string_view target) {
    // A scheme alone opens nothing.
    auto startsWithNoCase = [&](std::string_view prefix) {
        return target.size() > prefix.size() && startsWithIgnoringCase(target, prefix);
    };
    for (char c : target) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return false;
    }
    return startsWithNoCase("mailto:") || startsWithNoCase("http://") || startsWithNoCase("https://");
}

} // namespace

bool shellOpen(std::string_view target, std::string_view workingFolder) {
    if (!isOpenableTarget(target))
        return false;
    WindowManager::current().host().openTarget(target, workingFolder);
    return true;
}
