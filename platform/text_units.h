#pragma once
// UTF-8 text measured and cut in the UTF-16 code units that the handheld counts, and walked by
// characters. Malformed bytes count as one character each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How many UTF-16 units the text takes.
size_t utf16Length(std::string_view text);
// The longest start of the text that fits in `units` UTF-16 units, never half a character.
std::string_view firstUtf16Units(std::string_view text, size_t units);
// Writes the text as UTF-16 into `out`, at most `capacity` - 1 units and a terminator (none for
// capacity 0). Returns the units written, terminator not counted.
size_t toUtf16(std::string_view text, char16_t* out, size_t capacity);
std::string utf8FromCodePoint(char32_t codePoint);
// Byte offsets of the character boundary before and after `at`.
size_t previousCharacter(std::string_view text, size_t at);
size_t nextCharacter(std::string_view text, size_t at);
