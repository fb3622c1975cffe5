// One character of UTF-8 and UTF-16: shared by the text conversions and those of file names.
#pragma once

#include <cstddef>
#include <string>

// Reads the well-formed sequence at `at` into `c` and moves `at` past it. An overlong form, an
// encoded surrogate, a value past U+10FFFF, a stray continuation byte and a truncated sequence are
// ill-formed: then `at` moves past the maximal ill-formed subsequence and the answer is false.
inline bool ReadUtf8Sequence(const std::string& s, std::size_t& at, char32_t& c)
{
    const auto b = static_cast<unsigned char>(s[at]);
    ++at;
    if (b < 0x80) {
        c = b;
        return true;
    }
    std::size_t len = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 2, c = b & 0x0F;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 3, c = b & 0x07;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    }
    if (len == 0)
        return false;
    for (std::size_t k = 0; k < len; ++k) {
        const auto cb = at < s.size() ? static_cast<unsigned char>(s[at]) : 0;
        if (at >= s.size() || cb < (k == 0 ? low : 0x80) || cb > (k == 0 ? high : 0xBF))
            return false;
        c = (c << 6) | (cb & 0x3F);
        ++at;
    }
    return true;
}

// Appends a character (not a surrogate) as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c)
{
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
}

// Appends a character as UTF-16.
inline void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}
