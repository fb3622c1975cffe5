/*
 * Reads form text into a form and a layout, writes it back from the two and compares the result
 * with the starting text. The layout carries what the values alone do not tell: encoding, code
 * page, line ends and whether 8-bit characters stand as themselves. Further cases check the
 * position in error messages, the writer's line breaking, updates that take the form before and
 * after a change, and the way through the binary form. ErrorOf turns a parser error into its
 * message.
 */
#include "Classes.hpp"
#include "CodePages.hpp"
#include "FormBinary.hpp"
#include "FormPrinters.hpp"
#include "FormText.hpp"

#include <gtest/gtest.h>

namespace {

// Gives the parser's message, or a fixed text when the form is read. No expected fragment occurs
// in that text, so an unexpected success fails the caller's search. Exceptions of other types pass
// through.
String ErrorOf(const std::string& bytes, int codePage = DefaultAnsiCodePage)
{
    try {
        ReadTextForm(bytes, codePage);
    } catch (const EParserError& e) {
        return e.Message;
    }
    return u"(no error)";
}

// A caption with a copyright sign, a degree sign and a no-break space, in Windows-1252.
const std::string Ansi1252Form = "object Form1: TForm1\r\n"
                                 "  Caption = '\xA9 2024 Zarn'\r\n"
                                 "  Hint = '20\xB0\xA0"
                                 "C'\r\n"
                                 "end\r\n";

TEST(TextFormFile, AnsiTextIsReadInTheCodePageAndWrittenBackUnchanged)
{
    const TTextFormFile file = ReadTextForm(Ansi1252Form);
    EXPECT_FALSE(file.Layout.Utf8);
    EXPECT_EQ(file.Layout.CodePage, 1252);
    EXPECT_EQ(file.Layout.LineBreak, TLineBreak::CrLf);
    EXPECT_TRUE(file.Layout.LiteralText);
    EXPECT_EQ(file.Form.FindProperty(u"Caption")->Text(), u"\u00a9 2024 Zarn");
    // The source literal is split before this C, since a hex escape would otherwise take it as a
    // further digit.
    EXPECT_EQ(file.Form.FindProperty(u"Hint")->Text(), u"20\u00b0\u00a0C");
    EXPECT_EQ(WriteTextForm(file.Form, file.Layout), Ansi1252Form);
}

TEST(TextFormFile, OtherCodePagesOnRequest)
{
    // "Привет" in Windows-1251.
    const std::string cyrillic = "object A: TA\r\n  Caption = '\xCF\xF0\xE8\xE2\xE5\xF2'\r\nend\r\n";
    const TTextFormFile file = ReadTextForm(cyrillic, 1251);
    EXPECT_EQ(file.Form.FindProperty(u"Caption")->Text(), u"\u041f\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(WriteTextForm(file.Form, file.Layout), cyrillic);
    EXPECT_NE(ErrorOf(cyrillic, 932).find(u"Code page 932 is not supported"), String::npos);
}

TEST(TextFormFile, Utf8WithItsMarkComesBackWithTheMark)
{
    const std::string utf8 = "\xEF\xBB\xBFobject A: TA\n  Caption = 'Gr\xC3\xB6\xC3\x9F"
                             "e \xE2\x82\xAC'\nend\n";
    const TTextFormFile file = ReadTextForm(utf8);
    EXPECT_TRUE(file.Layout.Utf8);
    EXPECT_EQ(file.Layout.LineBreak, TLineBreak::Lf);
    EXPECT_EQ(file.Form.FindProperty(u"Caption")->Text(), u"Gr\u00f6\u00dfe \u20ac");
    EXPECT_EQ(WriteTextForm(file.Form, file.Layout), utf8);
}

TEST(TextFormFile, CharactersTheEncodingLacksAreWrittenAsCodes)
{
    TFormObject form;
    form.ClassName = u"TA";
    form.Properties = {{u"Caption", TFormValue::Str(u"\u00a9 \u0416")}};
    TFormTextLayout ansi;
    ansi.LiteralText = true;
    // U+00A9 is byte A9 in 1252, but U+0416 has no byte there, so the string closes its quote and
    // goes on with the decimal code: 0x416 is 1046.
    EXPECT_EQ(WriteTextForm(form, ansi), "object TA\r\n  Caption = '\xA9 '#1046\r\nend\r\n");
    // New text has no literal 8-bit characters: ASCII only, CRLF.
    EXPECT_EQ(FormToText(form), "object TA\r\n  Caption = #169' '#1046\r\nend\r\n");
}

// Columns count from 1 and the UTF-8 mark takes none. In the first case two spaces, Caption, the
// equals sign with its spaces and the quote fill columns 1 to 13, a and b are 14 and 15, so the
// bad byte is 16.
TEST(TextFormFile, BadBytesNameTheLineAndColumn)
{
    const struct
    {
        std::string bytes;
        const char16_t* message;
    } cases[] = {
        {"\xEF\xBB\xBFobject A: TA\n  Caption = 'ab\xFF'\nend\n",
         u"Line 2, column 16: byte 255 does not start"},
        {"\xEF\xBB\xBFobject A: TA\n  Caption = '\xC3(\n",
         u"Line 2, column 14: a UTF-8 character is cut off"},
        {"\xEF\xBB\xBF\xED\xA0\x80", u"Line 1, column 1: an invalid UTF-8 sequence"},
        {"\xEF\xBB\xBFobject A: TA\n\xC3", u"Line 2, column 1: a UTF-8 character is cut off by the end"},
        {"\xFF\xFEo\0b\0", u"Line 1, column 1: a UTF-16 byte-order mark"},
        // A lone CR ends a line as LF and CRLF do, for bad bytes and bad text alike.
        {"\xEF\xBB\xBFobject A: TA\r\r\n  Caption = '\xFF'\rend\r", u"Line 3, column 14: byte 255"},
        {"object A: TA\r\r\n  Caption = 'x'\r  = 5\rend\r",
         u"Line 4: expected a property name, 'object' or 'end', found '='"},
    };
    for (const auto& c : cases)
        EXPECT_NE(ErrorOf(c.bytes).find(c.message), String::npos) << UTF8Encode(ErrorOf(c.bytes));
}

TEST(TextFormFile, LineEndsOfTheFileAreKept)
{
    const std::string lf = "object A: TA\n  Left = 1\nend\n";
    const TTextFormFile file = ReadTextForm(lf);
    EXPECT_EQ(file.Layout.LineBreak, TLineBreak::Lf);
    EXPECT_EQ(WriteTextForm(file.Form, file.Layout), lf);
    const std::string crlf = Crlf(lf);
    EXPECT_EQ(ReadTextForm(crlf).Layout.LineBreak, TLineBreak::CrLf);
    EXPECT_EQ(WriteTextForm(ReadTextForm(crlf).Form, ReadTextForm(crlf).Layout), crlf);
    const std::string cr = "object A: TA\r  Left = 1\rend\r";
    EXPECT_EQ(ReadTextForm(cr).Layout.LineBreak, TLineBreak::Cr);
    EXPECT_EQ(WriteTextForm(ReadTextForm(cr).Form, ReadTextForm(cr).Layout), cr);
}

TEST(TextFormFile, ASecondRootObjectIsRefused)
{
    EXPECT_NE(ErrorOf("object A: TA\nend\nobject B: TB\nend\n")
                  .find(u"Line 3: a second root object; a form file holds one object tree"),
              String::npos);
}

// Each layout rule of the IDE's writer, as a property the writer lays out alone.
TEST(TextFormFile, WriterLaysOutValuesAsTheIde)
{
    TFormCollectionItem item;
    item.Properties = {{u"Width", TFormValue::Integer(40)}};
    // Exactly the longest string that stays on one line. One more character moves it below the
    // name, in parts of 64.
    const String sixtyFour(64, u'x');
    // The text leaves out the object and end lines. It is null for the row whose expected line the
    // loop builds from sixtyFour.
    const struct
    {
        const char* rule;
        TFormValue value;
        const char* text;
    } cases[] = {
        {"apostrophe as #39", TFormValue::Str(u"It's"), "  P = 'It'#39's'\n"},
        {"control characters as codes", TFormValue::Str(u"a\r\nb"), "  P = 'a'#13#10'b'\n"},
        {"64 characters stay on the line", TFormValue::Str(sixtyFour), nullptr},
        {"longer strings start below '= '", TFormValue::Str(sixtyFour + u"y"),
         "  P = \n    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +\n    'y'\n"},
        {"a code counts as one character", TFormValue::Str(String(63, u'x') + u"'z"),
         "  P = \n    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'#39 +\n    'z'\n"},
        {"extended with 18 decimals", TFormValue::Extended(2.0), "  P = 2.000000000000000000\n"},
        {"long string item in a list",
         TFormValue::ListOf({TFormValue::Str(u"a"), TFormValue::Str(sixtyFour + u"y")}),
         "  P = (\n    'a'\n    \n      'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' "
         "+\n      'y')\n"},
        {"24 bytes on one line", TFormValue::Binary(TBytes(24, 0xAB)),
         "  P = {ABABABABABABABABABABABABABABABABABABABABABABABAB}\n"},
        {"33 bytes on lines of 32", TFormValue::Binary(TBytes(33, 0x01)),
         "  P = {\n    0101010101010101010101010101010101010101010101010101010101010101\n    01}\n"},
        {"collection items", TFormValue::Collection({item}),
         "  P = <\n    item\n      Width = 40\n    end>\n"},
    };
    for (const auto& c : cases) {
        TFormObject form;
        form.ClassName = u"TA";
        form.Properties = {{u"P", c.value}};
        const std::string expected = c.text ? std::string(c.text) : "  P = '" + UTF8Encode(sixtyFour) + "'\n";
        TFormTextLayout lf;
        // The default layout ends lines with CRLF, while the table's texts use LF.
        lf.LineBreak = TLineBreak::Lf;
        EXPECT_EQ(WriteTextForm(form, lf), "object TA\n" + expected + "end\n") << c.rule;
        // Splitting and escaping must not alter the value: parts joined by + have to parse as the
        // one string again.
        EXPECT_EQ(ParseTextForm(WriteTextForm(form, lf)), form) << c.rule;
    }
}

// An IDE-style file in 1252 with CRLF: what a rewrite of unchanged values must give back.
const std::string IdeStyleForm =
    "object Chart1: TDravon\r\n"
    "  Left = 8\r\n"
    "  Caption = '\xA9 Zarn'\r\n"
    "  Hint = \r\n"
    "    'A hint long enough to be split by the writer into two parts of t' +\r\n"
    "    'ext'\r\n"
    "  Ratio = 0.420905185186711600\r\n"
    "  Items.Strings = (\r\n"
    "    'It'#39's')\r\n"
    "  object Inner: TPanel\r\n"
    "    Top = 2\r\n"
    "  end\r\n"
    "end\r\n";

TEST(TextFormFile, IdeStyleFileComesBackByteForByte)
{
    const TTextFormFile file = ReadTextForm(IdeStyleForm);
    // The writer's rules must agree with the file's: Hint has 67 characters, so it breaks after 64
    // and leaves 'ext'.
    EXPECT_EQ(WriteTextForm(file.Form, file.Layout), IdeStyleForm);
    // With the same form before and after there is no change, so the text must come back as it
    // was.
    EXPECT_EQ(UpdateTextForm(file, file.Form, file.Form), IdeStyleForm);
}

TEST(TextFormFile, UpdateRewritesOnlyTheLinesOfChangedValues)
{
    const TTextFormFile file = ReadTextForm(IdeStyleForm);
    TFormObject after = file.Form;
    after.Properties[0].Value = TFormValue::Integer(16);                // Left: changed
    // Index 2 is still Hint, as nothing before it has been added or removed. All three of its
    // lines must go.
    after.Properties.erase(after.Properties.begin() + 2);               // Hint: removed
    // It follows Items.Strings, the last property, so its line comes before the child object.
    after.Properties.push_back({u"Tag", TFormValue::Integer(5)});       // Tag: added at the end
    // The file holds a literal A9, so the new string is written as the byte B0 and not as #176.
    after.Children[0].Properties[0].Value = TFormValue::Str(u"\u00b0"); // Inner.Top: a string now
    const std::string expected = "object Chart1: TDravon\r\n"
                                 "  Left = 16\r\n"
                                 "  Caption = '\xA9 Zarn'\r\n"
                                 "  Ratio = 0.420905185186711600\r\n"
                                 "  Items.Strings = (\r\n"
                                 "    'It'#39's')\r\n"
                                 "  Tag = 5\r\n"
                                 "  object Inner: TPanel\r\n"
                                 "    Top = '\xB0'\r\n"
                                 "  end\r\n"
                                 "end\r\n";
    EXPECT_EQ(UpdateTextForm(file, file.Form, after), expected);
}

TEST(TextFormFile, UpdateRefusesChangedComponents)
{
    const TTextFormFile file = ReadTextForm(IdeStyleForm);
    TFormObject after = file.Form;
    // An update can change properties, not the object tree: the missing Inner has to raise
    // EWriteError, not drop its lines.
    after.Children.clear();
    EXPECT_THROW(UpdateTextForm(file, file.Form, after), EWriteError);
}

TEST(TextFormFile, LongEightBitStringsAreLongEightBitInTheBinaryForm)
{
    const std::string text =
        "object A: TA\r\n  P = '" + std::string(300, '\xE9') + "'\r\n  Q = 'x'\r\nend\r\n";
    const TBytes binary = ObjectTextToBinary(text);
    const TFormObject form = ReadBinaryForm(binary);
    // vaString has a one-byte length, so 255 characters are its limit and 300 need vaLString, with
    // a four-byte length. Q shows that a short string keeps the small form.
    EXPECT_EQ(form.FindProperty(u"P")->Type(), TValueType::vaLString);
    EXPECT_EQ(form.FindProperty(u"P")->Text(), String(300, u'\u00e9'));
    EXPECT_EQ(form.FindProperty(u"Q")->Type(), TValueType::vaString);
}

TEST(TextFormFile, ExtendedValuesKeepEveryBitThroughTextAndBinary)
{
    const std::string text = "object A: TA\r\n"
                             "  Ratio = 0.420905185186711600\r\n"
                             "  Largest = 1.189731495357231765E4932\r\n"
                             "  Smallest = 3.645199531882475E-4951\r\n"
                             "end\r\n";
    const TBytes binary = ObjectTextToBinary(text);
    const TFormObject form = ReadBinaryForm(binary);
    // Little-endian: the last two bytes are the sign and exponent, 0x3FFD, which is 2 below the
    // bias 0x3FFF and puts the value between 0.25 and 0.5. The other eight are the significand.
    EXPECT_EQ(form.FindProperty(u"Ratio")->Ext(),
              (TExtended80{0x30, 0xFF, 0xFF, 0x2F, 0x6A, 0xE2, 0x80, 0xD7, 0xFD, 0x3F}));
    // The greatest finite exponent with every significand bit set. It lies far above the range of
    // a double, so a way through double would lose it.
    EXPECT_EQ(form.FindProperty(u"Largest")->Ext(),
              (TExtended80{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F}));
    // The least denormal: exponent zero and only the lowest bit set.
    EXPECT_EQ(form.FindProperty(u"Smallest")->Ext(), (TExtended80{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ObjectBinaryToText(binary), text);
}

} // namespace
