/*
 * Converts text between UTF-8 and UTF-16, measures and cuts UTF-8 by its UTF-16 length, and
 * compares strings with ASCII case folded. Conversion from UTF-8, counting and cutting all step
 * through nextCodePoint, so they agree on how many units malformed bytes take. The way back pairs
 * surrogates itself and hands appendUtf8 whole code points. No state is kept between calls.
 */
#include "platform/base/text_encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

// Expects a code point that is no surrogate and at most U+10FFFF, since it checks neither. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUtf8(char32_t c, std::string& out) {
    auto put = [&](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | c >> 6);
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | c >> 12);
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | c >> 18);
        put(0x80 | (c >> 12 & 0x3F));
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t nextCodePoint(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    // C0 and C1 could start only overlong pairs, and F5 and above only values past U+10FFFF. They
    // get length 0, as do stray continuation bytes.
    const int32_t length = lead < 0x80                   ? 1
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                           : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                                                         : 0;
    if (length == 1) {
        ++at;
        return lead;
    }
    if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
        ++at;
        return replacementCharacter;
    }
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t codePoint = lead & (0x7F >> length);
    for (int32_t i = 1; i < length; ++i) {
        const uint8_t next = byte(at + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Skipping just the lead lets the byte that broke the sequence be read afresh: E2 41
            // 42 gives U+FFFD, 'A', 'B'.
            ++at;
            return replacementCharacter;
        }
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    // Indexed by length. E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and
    // is refused as overlong.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || isSurrogate(codePoint)) {
        ++at;
        return replacementCharacter;
    }
    at += static_cast<size_t>(length);
    return codePoint;
}

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    forEachUtf16Unit(text, [&](char16_t unit) { out.push_back(unit); });
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool high = c >= 0xD800 && c < 0xDC00;
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the ++i inside the sum
        // consumes the low half.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (isSurrogate(c))
            c = replacementCharacter;
        appendUtf8(c, out);
    }
    return out;
}

size_t utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t at = 0; at < text.size();)
        units += nextCodePoint(text, at) >= 0x10000 ? 2 : 1;
    return units;
}

std::string_view firstUtf16Units(std::string_view text, size_t units) {
    size_t used = 0;
    size_t at = 0;
    while (at < text.size()) {
        // A copy is advanced, so that `at` still marks the end of the last character that fitted
        // when the next one does not.
        size_t next = at;
        size_t width = nextCodePoint(text, next) >= 0x10000 ? 2 : 1;
        if (used + width > units)
            break;
        used += width;
        at = next;
    }
    return text.substr(0, at);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // With both ends given, std::equal returns false for different lengths instead of reading past
    // the shorter string.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}
