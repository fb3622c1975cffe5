/*
 * Checks the string helpers and the exception base against fixed pairs of input and result. Letter
 * case changes for ASCII letters only, a path is split at its last delimiter, and text that is not
 * a decimal integer in range raises EConvertError. The tests share no state, so they can run in
 * any order.
 */
#include "SysUtils.hpp"

#include <gtest/gtest.h>

TEST(Strings, LowerCaseTouchesOnlyAsciiCapitals)
{
    EXPECT_EQ(LowerCase(u"C:\\Dir\\File.BMP"), u"c:\\dir\\file.bmp");
    EXPECT_EQ(LowerCase(u"\u00C4BC\u0130"), u"\u00C4bc\u0130");
    EXPECT_EQ(UpperCase(u"abc\u00e4"), u"ABC\u00e4");
}

TEST(Strings, ExtractFileNameTakesThePartAfterTheLastDelimiter)
{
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
    // The last dot sits in the folder part d.x, before the last delimiter, so it starts no
    // extension.
    EXPECT_EQ(ExtractFileExt(u"C:\\d.x\\pic"), u"");
    EXPECT_EQ(ChangeFileExt(u"C:\\d\\pkg.bpl", u".ENU"), u"C:\\d\\pkg.ENU");
}

TEST(Strings, IntToStrAndStrToInt)
{
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-13), u"-13");
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(StrToInt(u"-42"), -42);
    for (const char16_t* bad : {u"", u"12a", u" 1", u"99999999999", u"\u0661"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << UTF8Encode(bad);
}

TEST(Strings, Utf8RoundTripsAndReplacesBadBytes)
{
    const String s = u"a\u00e4\u20ac\U0001F600";
    EXPECT_EQ(UTF8Decode(UTF8Encode(s)), s);
    EXPECT_EQ(UTF8Decode("\xC3"), u"\uFFFD");
    EXPECT_EQ(UTF8Decode("a\xE2\x82"), u"a\uFFFD\uFFFD");
}

TEST(Exceptions, CarryTheirClassAndMessage)
{
    try {
        throw EConvertError(u"bad value");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"bad value");
        // The reference is of type Exception, yet the class name is that of the thrown object.
        EXPECT_EQ(e.ClassName(), u"EConvertError");
        EXPECT_TRUE(e.InheritsFrom(ClassOf<Exception>()));
    }
}
