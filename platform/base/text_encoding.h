#pragma once
// Text as the handheld keeps it: UTF-8 in strings and resources, UTF-16 in typed characters and
// stored names; and the letter case that names and registry paths are compared without.
#include <cstddef>
#include <string>
#include <string_view>

constexpr char32_t replacementCharacter = 0xFFFD;

// The code point that starts at `at`, moving `at` past it. A malformed or overlong sequence, a
// surrogate or a value above U+10FFFF reads as one byte of U+FFFD. `at` must be below the size.
char32_t nextCodePoint(std::string_view text, size_t& at);
// Malformed input is converted as nextCodePoint reads it.
std::u16string utf16FromUtf8(std::string_view text);
// Calls `unit` with each UTF-16 unit of the text, in order, allocating nothing.
template <class UnitFunction>
void forEachUtf16Unit(std::string_view text, UnitFunction&& unit) {
    for (size_t at = 0; at < text.size();) {
        char32_t c = nextCodePoint(text, at);
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(static_cast<char16_t>(0xD800 + (c >> 10)));
            unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
}
// A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);
// How many UTF-16 units the text takes, and its longest start that fits in `units` of them without
// splitting a character.
size_t utf16Length(std::string_view text);
std::string_view firstUtf16Units(std::string_view text, size_t units);

// Only A to Z are folded; every other byte, UTF-8 included, stays as it is.
char lowerAscii(char c);
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
