#pragma once
// A UTF-16 name as UTF-8 text for drawing, in a buffer of its own.
#include <array>
#include <cstddef>
#include <string_view>

class Utf8Text {
public:
    explicit Utf8Text(std::u16string_view text);
    std::string_view view() const { return {m_bytes.data(), m_size}; }

private:
    std::array<char, 256> m_bytes{};
    size_t m_size = 0;
};
