/*
 * Converts UTF-16 to UTF-8 in a fixed 256-byte buffer, joining surrogate pairs, replacing lone
 * surrogates with U+FFFD and cutting off text that does not fit.
 */
#include "shell/text.h"

Utf8Text::Utf8Text(std::u16string_view text) {
    auto put = [this](unsigned value) { m_bytes[m_size++] = static_cast<char>(value); };
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned code = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the increment skips the second
        // half.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00u);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        // Room for the longest form, four bytes, is required up front, so no character is cut in
        // the middle.
        if (m_size + 4 > m_bytes.size())
            break;
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xC0 | code >> 6);
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | code >> 12);
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
}
