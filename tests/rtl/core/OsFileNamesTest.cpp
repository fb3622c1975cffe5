// File names between the OS and the platform's strings: every name the OS gives comes back to it
// unchanged, and a name that no file can have is refused.
#include "OsFileNames.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
std::string Printable(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes)
        if (b >= 0x20 && b < 0x7F)
            out += static_cast<char>(b);
        else
            out += std::string("\\x") + digits[b >> 4] + digits[b & 15];
    return out;
}
} // namespace

TEST(OsFileNames, BytesBecomeCharactersOrEscapesAndComeBackUnchanged)
{
    const struct
    {
        std::string Bytes;
        String Name;
    } cases[] = {
        {"pic.bmp", u"pic.bmp"},
        {"p\xC3\xA9.bmp", u"p\u00E9.bmp"},                 // UTF-8
        {"\xF0\x9F\x96\xBC", u"\U0001F5BC"},               // a pair of surrogates
        {"p\xE9.bmp", u"p\xDCE9.bmp"},                     // a Latin-1 name
        {"\xFF.dfm", u"\xDCFF.dfm"},                       // a byte that never starts UTF-8
        {"a\xE2\x82", u"a\xDCE2\xDC82"},                   // cut short
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                     // an overlong '/'
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"}, // past U+10FFFF
        {"\x80z", u"\xDC80z"},                             // a stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OsBytesToString(c.Bytes), c.Name) << Printable(c.Bytes);
        EXPECT_EQ(StringToOsBytes(c.Name), c.Bytes) << Printable(c.Bytes);
    }
}

TEST(OsFileNames, EveryByteStringComesBackUnchangedAndNoEscapeIsAscii)
{
    // All names of one and two bytes, and three-byte names over the bytes where UTF-8 sequences
    // start and end.
    std::vector<std::string> names;
    for (int a = 0; a < 256; ++a) {
        names.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b)
            names.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    const unsigned char edges[] = {0x2F, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                   0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (unsigned char a : edges)
        for (unsigned char b : edges)
            for (unsigned char c : edges)
                names.push_back(std::string{char(a), char(b), char(c)});
    for (const std::string& bytes : names) {
        const String name = OsBytesToString(bytes);
        ASSERT_EQ(StringToOsBytes(name), bytes) << Printable(bytes);
        // An ASCII character of the name is an ASCII byte of the OS's name, and the other way round.
        ASSERT_EQ(std::count_if(name.begin(), name.end(), [](char16_t c) { return c < 0x80; }),
                  std::count_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
            << Printable(bytes);
    }
}

TEST(OsFileNames, ALoneSurrogateThatStandsForNoByteHasNoBytes)
{
    for (char16_t c : {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDC7F)})
        EXPECT_THROW(StringToOsBytes(u"a" + String(1, c) + u"b"), EConvertError) << int(c);
    // A high surrogate before what would be an escaped byte is a pair, as in a Windows name.
    EXPECT_EQ(StringToOsBytes(u"\xD800\xDC80"), "\xF0\x90\x82\x80");
}

TEST(OsFileNames, ANameWithANulNamesNoFile)
{
    EXPECT_THROW(FileNameToOsPath(String(u"pic.bmp\0.txt", 12)), EInOutError);
#ifndef _WIN32
    EXPECT_THROW(FileNameToOsPath(u"pic\xD800.bmp"), EInOutError);
#endif
}

TEST(OsFileNames, RealFilesAreFoundByTheNamesTheOsGives)
{
    TTestFolder folder;
#ifdef _WIN32
    // A Windows name is UTF-16 as it is: outside the ANSI code page, and beyond the BMP.
    const std::vector<std::filesystem::path> names = {L"p\u00E9\u0416.bmp", L"\U0001F5BC.dfm"};
#else
    // Bytes that are not UTF-8 name files as well as any.
    const std::vector<std::filesystem::path> names = {"p\xE9.bmp", "\xFF.dfm", "\xC0\xAF", "d\xC3\xA9j\xE0"};
#endif
    for (const auto& osName : names) {
        std::ofstream(folder.Path / osName) << "x";
        const String name = OsPathToFileName(folder.Path / osName);
        EXPECT_EQ(FileNameToOsPath(name), folder.Path / osName);
        EXPECT_TRUE(std::filesystem::is_regular_file(FileNameToOsPath(name)));
    }
    // What a listing of the folder gives names the files.
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path)) {
        EXPECT_TRUE(std::filesystem::is_regular_file(FileNameToOsPath(OsPathToFileName(entry.path()))));
        ++found;
    }
    EXPECT_EQ(found, names.size());
}
