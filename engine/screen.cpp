/*
 * Each soft-key call finds the bar afresh from the screen's window and hands the command on to it,
 * so no bar handle is kept between calls.
 */
#include "engine/screen.h"

#include "platform/base/resources.h"
#include "platform/phone/soft_key_bar.h"

#include <algorithm>
#include <string>

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

void Screen::getClientRect(Rect& rect) { rect = clientRect(window); }

void Screen::setSoftKeyVisible(uint32_t command, bool visible) {
    setSoftKeyButtonHidden(findSoftKeyBar(window), command, !visible);
}

void Screen::setSoftKeyTextFromString(uint32_t command, int32_t stringId) {
    setSoftKeyText(command, loadString(stringId));
}

void Screen::setSoftKeyText(uint32_t command, std::string_view text) {
    setSoftKeyButtonText(findSoftKeyBar(window), command, text);
}

void Screen::getSoftKeyText(uint32_t command, char* buffer, size_t capacity) {
    // With no room even for the terminator, capacity - 1 below would wrap to a huge length.
    if (capacity == 0)
        return;
    std::string text;
    softKeyButtonText(findSoftKeyBar(window), command, text);
    size_t length = std::min(text.size(), capacity - 1);
    // Backs up while the first byte left out continues a character: "aé" is three bytes, so
    // capacity 3 gives length 2, then 1, and leaves "a".
    while (length > 0 && length < text.size() && isContinuationByte(text[length]))
        --length;
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = '\0';
}

bool Screen::isSoftKeyVisible(uint32_t command) {
    const WindowHandle bar = findSoftKeyBar(window);
    return bar != noWindow && !isSoftKeyButtonHidden(bar, command);
}
