/*
 * Encodes the host's strings as UTF-8 for the two standard streams, reports output that was lost,
 * and formats columns and hexadecimal numbers.
 */
#include "Console.hpp"

#include "SysUtils.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

void WriteOut(const String& text)
{
    std::fputs(UTF8Encode(text).c_str(), stdout);
}

void WriteErr(const String& text)
{
    std::fputs(UTF8Encode(text).c_str(), stderr);
}

int FinishOutput(int exitCode)
{
    // Cleared first because a successful call need not reset errno, so an older error could pass
    // for the reason of this flush.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout))
        return exitCode;
    // errno is that of the failed write when the flush failed; an earlier failure left no reason.
    const String why = !flushed && errno != 0 ? u": " + UTF8Decode(std::strerror(errno)) : String();
    WriteErr(u"bplhost: the output cannot be written" + why + u"\n");
    return exitCode == 0 ? 1 : exitCode;
}

String PadRight(const String& text, std::size_t width)
{
    return text.size() >= width ? text : text + String(width - text.size(), u' ');
}

String HexText(std::uint32_t value)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    String text = u"0x";
    // Highest four bits first: 42 gives 0x0000002A.
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[value >> shift & 15];
    return text;
}
