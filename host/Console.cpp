/*
 * Prints the host's strings as UTF-8 and builds padded and hexadecimal text for its output.
 */
#include "Console.hpp"

#include "SysUtils.hpp"

#include <cstdio>

void WriteOut(const String& text)
{
    std::fputs(UTF8Encode(text).c_str(), stdout);
}

void WriteErr(const String& text)
{
    std::fputs(UTF8Encode(text).c_str(), stderr);
}

String PadRight(const String& text, std::size_t width)
{
    return text.size() >= width ? text : text + String(width - text.size(), u' ');
}

String HexText(std::uint32_t value)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    String text = u"0x";
    // Takes the highest four bits first: shift 28 gives the first digit, shift 0 the eighth.
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[value >> shift & 15];
    return text;
}
