#include "CodePages.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Every byte has one character and comes back from it, so 8-bit text survives a read and a write.
TEST(CodePages, EveryByteHasACharacterThatGivesItBack)
{
    for (int page : SupportedCodePages())
        for (int b = 0; b < 256; ++b) {
            const char16_t c = AnsiToChar(page, static_cast<std::uint8_t>(b));
            std::uint8_t back = 0;
            ASSERT_TRUE(CharToAnsi(page, c, back)) << page << " byte " << b;
            EXPECT_EQ(back, b) << page << " byte " << b;
        }
    std::uint8_t byte = 0;
    EXPECT_FALSE(CharToAnsi(1252, u'\u0416', byte));
    EXPECT_TRUE(CharToAnsi(1251, u'\u0416', byte));
    EXPECT_EQ(byte, 0xC6);
}

// Below 0x80 every code page is ASCII and above it none is, which lets a reader tell from the bytes
// alone whether a file holds characters beyond ASCII.
TEST(CodePages, OnlyTheBytesBelow0x80AreAscii)
{
    for (int page : SupportedCodePages())
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(AnsiToChar(page, static_cast<std::uint8_t>(b)) < 0x80, b < 0x80)
                << page << " byte " << b;
}

#ifdef _WIN32
// The tables are the OS's: what MultiByteToWideChar gives for each byte, strictly.
TEST(CodePages, TablesAreTheOperatingSystems)
{
    for (int page : SupportedCodePages())
        for (int b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            wchar_t out = 0;
            ASSERT_EQ(MultiByteToWideChar(static_cast<UINT>(page), MB_ERR_INVALID_CHARS, &in, 1, &out, 1), 1)
                << page << " byte " << b;
            EXPECT_EQ(AnsiToChar(page, static_cast<std::uint8_t>(b)), static_cast<char16_t>(out))
                << page << " byte " << b;
        }
}
#endif

} // namespace
