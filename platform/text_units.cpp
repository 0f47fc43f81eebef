/*
 * Decodes UTF-8 one sequence at a time to count, cut, convert and step through text. sequenceAt
 * does the decoding for all of these and advances by at least one byte, so every loop ends even on
 * malformed input.
 */
#include "platform/text_units.h"

namespace {

// The length of the UTF-8 sequence at `at` and its code point; a malformed byte is one byte of U+FFFD.
size_t sequenceAt(std::string_view text, size_t at, char32_t& codePoint) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0, 0xC1 and 0xF5 upwards can start no
    // valid one; they all give 0.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                  : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    codePoint = 0xFFFD;
    if (length == 1)
        codePoint = lead;
    if (length <= 1 || at + length > text.size())
        return 1;
    // Keeps the lead byte's own bits. For length 3 the mask is 0x0F, so 0xE2 gives 2, and the
    // bytes 0x82 0xAC then make it 0x20AC.
    char32_t value = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 1;
        value = value << 6 | (byte(at + i) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, values past the last code point and surrogates: 0xE0 0x80 0x80
    // decodes to 0, below the 0x800 that three bytes must reach.
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
        return 1;
    codePoint = value;
    return length;
}

size_t unitsOf(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

} // namespace

size_t utf16Length(std::string_view text) {
    size_t units = 0;
    char32_t codePoint = 0;
    for (size_t at = 0; at < text.size();) {
        at += sequenceAt(text, at, codePoint);
        units += unitsOf(codePoint);
    }
    return units;
}

std::string_view firstUtf16Units(std::string_view text, size_t units) {
    size_t used = 0;
    size_t at = 0;
    char32_t codePoint = 0;
    while (at < text.size()) {
        size_t length = sequenceAt(text, at, codePoint);
        if (used + unitsOf(codePoint) > units)
            break;
        used += unitsOf(codePoint);
        at += length;
    }
    return text.substr(0, at);
}

size_t toUtf16(std::string_view text, char16_t* out, size_t capacity) {
    if (capacity == 0)
        return 0;
    size_t written = 0;
    char32_t codePoint = 0;
    for (size_t at = 0; at < text.size();) {
        at += sequenceAt(text, at, codePoint);
        // One unit is kept for the terminator. With capacity 3 a surrogate pair fits at the start
        // but not after another unit, and it is then left out whole.
        if (written + unitsOf(codePoint) > capacity - 1)
            break;
        if (codePoint >= 0x10000) {
            // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D, its low ten bits
            // 0x200 give 0xDE00.
            out[written++] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(codePoint);
        }
    }
    out[written] = 0;
    return written;
}

std::string utf8FromCodePoint(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

size_t nextCharacter(std::string_view text, size_t at) {
    char32_t codePoint = 0;
    return at < text.size() ? at + sequenceAt(text, at, codePoint) : text.size();
}

// Walks from the start, so its boundaries agree with nextCharacter even amid malformed bytes. An
// `at` inside a character gives that character's start, and 0 gives 0.
size_t previousCharacter(std::string_view text, size_t at) {
    size_t previous = 0;
    for (size_t i = 0; i < at && i < text.size(); i = nextCharacter(text, i))
        previous = i;
    return previous;
}
