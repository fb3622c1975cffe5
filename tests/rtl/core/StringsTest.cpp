/*
 * Pins down the string helpers for UTF-16 text: case changes and comparison, path splitting,
 * integer conversion, UTF-8 conversion and identifier checks. The tests feed fixed inputs straight
 * to the functions, with no shared state or order between them. Case rules and identifiers go by
 * ASCII alone, while bad UTF-8 is replaced with U+FFFD and bad integers raise EConvertError.
 */
#include "SysUtils.hpp"

#include <gtest/gtest.h>

TEST(Strings, LowerCaseTouchesOnlyAsciiCapitals)
{
    EXPECT_EQ(LowerCase(u"C:\\Dir\\File.BMP"), u"c:\\dir\\file.bmp");
    // Neither U+00C4 nor U+0130 changes, though both have lower-case forms in Unicode; only the B
    // and C between them do.
    EXPECT_EQ(LowerCase(u"\u00C4BC\u0130"), u"\u00C4bc\u0130");
    EXPECT_EQ(UpperCase(u"abc\u00e4"), u"ABC\u00e4");
}

TEST(Strings, SameTextIgnoresTheCaseOfAsciiLettersOnly)
{
    EXPECT_TRUE(SameText(u"BackImage", u"BACKIMAGE"));
    EXPECT_TRUE(SameText(u"", u""));
    EXPECT_FALSE(SameText(u"Left", u"Lefts"));
    EXPECT_FALSE(SameText(u"\u00C4", u"\u00E4")) << "letters beyond ASCII keep their case";
}

TEST(Strings, ExtractFileNameTakesThePartAfterTheLastDelimiter)
{
    // A colon delimits as well as a backslash, so C:pic.bmp loses its drive; a path that ends in a
    // delimiter has an empty name.
    const std::pair<String, String> cases[] = {
        {u"C:\\dir\\sub\\pic.bmp", u"pic.bmp"},
        {u"C:pic.bmp", u"pic.bmp"},
        {u"pic.bmp", u"pic.bmp"},
        {u"C:\\dir\\", u""},
        {u"", u""},
        {u"\\\\server\\share\\a.b", u"a.b"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ExtractFileName(path), name) << UTF8Encode(path);
    EXPECT_EQ(ExtractFilePath(u"C:\\dir\\pic.bmp"), u"C:\\dir\\");
    EXPECT_EQ(ExtractFileExt(u"C:\\d.x\\pic"), u"");
    EXPECT_EQ(ChangeFileExt(u"C:\\d\\pkg.bpl", u".ENU"), u"C:\\d\\pkg.ENU");
}

TEST(Strings, IntToStrAndStrToInt)
{
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-13), u"-13");
    // The magnitude of this value does not fit in int64_t, so a conversion that negated it first
    // would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(StrToInt(u"-42"), -42);
    // Refused in turn: no digits, a trailing letter, a leading space, a value too large for 32
    // bits and a digit outside ASCII.
    for (const char16_t* bad : {u"", u"12a", u" 1", u"99999999999", u"\u0661"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << UTF8Encode(bad);
}

TEST(Strings, Utf8RoundTripsAndReplacesBadBytes)
{
    const String s = u"a\u00e4\u20ac\U0001F600";
    EXPECT_EQ(UTF8Decode(UTF8Encode(s)), s);
    EXPECT_EQ(UTF8Decode("\xC3"), u"\uFFFD");
    EXPECT_EQ(UTF8Decode("a\xE2\x82"), u"a\uFFFD") << "one replacement for the truncated sequence";
}

TEST(Strings, Utf8DecodeReplacesEachIllFormedSequenceAndPassesNoNul)
{
    // A byte that cannot continue the sequence before it ends that sequence, and decoding resumes
    // at that byte. After ED only 80 to 9F may follow, so ED A0 80 gives three replacements; E2 82
    // before x is a valid start cut short and gives one.
    const struct
    {
        const char* Bytes;
        const char16_t* Text;
    } cases[] = {
        {"pic.png\xC0\x80.bmp", u"pic.png\uFFFD\uFFFD.bmp"}, // overlong NUL
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},             // overlong '/'
        {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},   // overlong '/' in four bytes
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},             // a lone high surrogate
        {"\xED\xB0\x80", u"\uFFFD\uFFFD\uFFFD"},             // a lone low surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},   // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\x80x\xBF", u"\uFFFDx\uFFFD"}, // stray continuation bytes
        {"\xE2\x82x", u"\uFFFDx"},       // truncated, then ASCII
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         u"\u0080\u07FF\u0800\uD7FF\uE000\U00010000\U0010FFFF"}, // the edges of the valid ranges
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8Decode(c.Bytes), c.Text) << c.Bytes;
}

TEST(Strings, ValidIdentifiersAreAsciiLettersDigitsAndUnderscores)
{
    for (const String& good : std::initializer_list<String>{u"a", u"_", u"Chart1", u"_x_9", u"Z"})
        EXPECT_TRUE(IsValidIdent(good)) << UTF8Encode(good);
    // The length 2 keeps the NUL in the last string; built from the pointer alone it would be "a",
    // which is valid.
    for (const String& bad :
         std::initializer_list<String>{String(), String(u"1a"), String(u"a.b"), String(u"a b"),
                                       String(u"a-b"), String(u"\u00e4"), String(u"a\0", 2)})
        EXPECT_FALSE(IsValidIdent(bad)) << UTF8Encode(bad);
}

TEST(Exceptions, CarryTheirClassAndMessage)
{
    try {
        throw EConvertError(u"bad value");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"bad value");
        EXPECT_EQ(e.ClassName(), u"EConvertError");
        EXPECT_TRUE(e.InheritsFrom(ClassOf<Exception>()));
    }
}
