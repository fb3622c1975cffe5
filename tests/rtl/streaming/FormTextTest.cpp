/*
 * Exercises the text format of forms in both directions: parsing text into a TFormObject tree,
 * writing a tree back as text, and converting between text and the binary format. One group of
 * tests feeds the parser small snippets, one reference form is sent round through text and binary,
 * and the rest cover values that lose or keep information on the way and input that has to be
 * refused. The cases sit in tables whose text or label is printed on failure, so a broken row can
 * be found without a debugger.
 */
#include "FormText.hpp"
#include "Classes.hpp"
#include "ErrorMessage.hpp"
#include "FormBinary.hpp"
#include "FormPrinters.hpp"
#include "FormTestData.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Wraps the value as the single property of a small object, since the parser takes whole forms
// only. EXPECT_EQ does not stop the function, so a parse that gives no property returns a default
// value instead of indexing an empty vector.
TFormValue ValueOf(const std::string& valueText)
{
    const TFormObject form = ParseTextForm("object A: TA\n  P = " + valueText + "\nend\n");
    EXPECT_EQ(form.Properties.size(), 1u) << valueText;
    return form.Properties.empty() ? TFormValue() : form.Properties[0].Value;
}

// Gives the message of the EParserError that the text causes; the tree from the parse is dropped
// because only the failure matters here.
String ParseErrorOf(const std::string& text)
{
    return ErrorMessage<EParserError>([&] { ParseTextForm(text); });
}

TEST(FormText, ParsesEachValueForm)
{
    // A suffix picks the kind of a number: s, d, f and c give Single, Date, Double and Currency,
    // and a point or exponent without one gives Extended. Currency is held in ten-thousandths, so
    // 12.34c becomes 123400 and -0.0005c becomes -5. The smallest 64-bit integer has a magnitude
    // one above the largest, so its sign must count in the range check. Character codes may be
    // hexadecimal, as in #$41 for 'A' beside #66 for 'B'. The bytes A9 and 80 are no valid UTF-8
    // and come out as their Windows-1252 characters.
    const struct
    {
        const char* text;
        TFormValue value;
    } cases[] = {
        {"12", TFormValue::Integer(12)},
        {"-5", TFormValue::Integer(-5)},
        {"300", TFormValue::Integer(300)},
        {"$FF", TFormValue::Integer(255)},
        {"-$10", TFormValue::Integer(-16)},
        {"9223372036854775807", TFormValue::Integer(INT64_MAX)},
        {"-9223372036854775808", TFormValue::Integer(INT64_MIN)},
        {"1.5", TFormValue::Extended(1.5)},
        {"-0.25", TFormValue::Extended(-0.25)},
        {"1e3", TFormValue::Extended(1000)},
        {"2.5E-1", TFormValue::Extended(0.25)},
        {"0.1s", TFormValue::Single(0.1f)},
        {"1.5d", TFormValue::Date(1.5)},
        {"0.1f", TFormValue::Double(0.1)},
        {"12.34c", TFormValue::Currency(123400)},
        {"-0.0005c", TFormValue::Currency(-5)},
        {"7c", TFormValue::Currency(70000)},
        {"''", TFormValue::Str(u"")},
        {"'abc'", TFormValue::Str(u"abc")},
        {"'it''s'", TFormValue::Str(u"it's")},
        {"'a'#13#10'b'", TFormValue::Str(u"a\r\nb")},
        {"#$41#66", TFormValue::Str(u"AB")},
        {"'ab' +\n    'cd' + #33", TFormValue::Str(u"abcd!")},
        {"#228'x'", TFormValue::Str(u"\u00e4x")},
        {"'\xA9 \x80'", TFormValue::Str(u"\u00a9 \u20ac")},
        {"alClient", TFormValue::Ident(u"alClient")},
        {"True", TFormValue::Boolean(true)},
        {"false", TFormValue::Boolean(false)},
        {"nil", TFormValue::Nil()},
        {"[]", TFormValue::Set({})},
        {"[fsBold, fsItalic]", TFormValue::Set({u"fsBold", u"fsItalic"})},
        {"()", TFormValue::ListOf({})},
        {"(\n    1\n    'x'\n    (2))", TFormValue::ListOf({TFormValue::Integer(1), TFormValue::Str(u"x"),
                                                            TFormValue::ListOf({TFormValue::Integer(2)})})},
        {"{}", TFormValue::Binary({})},
        {"{\n    0102\n    ff 0A}", TFormValue::Binary({1, 2, 0xFF, 0x0A})},
        {"<>", TFormValue::Collection({})},
        {"<\n    item\n      A = 1\n    end\n    item [2]\n    end>",
         TFormValue::Collection({Item(false, 0, {{u"A", TFormValue::Integer(1)}}), Item(true, 2, {})})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueOf(c.text), c.value) << c.text;
}

TEST(FormText, ObjectHeadersGiveFlagsNamesAndChildPositions)
{
    // The input combines a UTF-8 byte order mark, CRLF line ends, a keyword in capitals and a
    // header without a colon. With no colon the only word is the class, so TLabel ends up in
    // ClassName and Name stays empty.
    const TFormObject form = ParseTextForm("\xEF\xBB\xBF"
                                           "object Form1: TForm1\r\n"
                                           "  inherited Panel: TPanel [3]\r\n"
                                           "    object TLabel\r\n"
                                           "    end\r\n"
                                           "  end\r\n"
                                           "  INLINE Frame: Units.TFrame1\r\n"
                                           "  end\r\n"
                                           "end\r\n");
    EXPECT_EQ(form.Name, u"Form1");
    EXPECT_EQ(form.ClassName, u"TForm1");
    EXPECT_EQ(form.Flags, 0);
    // ASSERT rather than EXPECT, because the lines below index Children and must not run when the
    // count is wrong.
    ASSERT_EQ(form.Children.size(), 2u);
    const TFormObject& panel = form.Children[0];
    // The two flags come from different parts of the header: ffInherited from the keyword,
    // ffChildPos from the bracketed number, whose value goes to ChildPos.
    EXPECT_EQ(panel.Flags, ffInherited | ffChildPos);
    EXPECT_EQ(panel.ChildPos, 3);
    ASSERT_EQ(panel.Children.size(), 1u);
    EXPECT_EQ(panel.Children[0].Name, u"");
    EXPECT_EQ(panel.Children[0].ClassName, u"TLabel");
    EXPECT_EQ(form.Children[1].Flags, ffInline);
    EXPECT_EQ(form.Children[1].ClassName, u"Units.TFrame1");
}

// The layout of the field: two spaces per level, a line per list or collection item, 64 hex digits
// per line of binary data, long strings split into parts joined by '+'.
const char* const CanonicalText = R"(object dvEditor: TdvEditor
  Left = 192
  Top = -8
  Caption = 'Background '#39'image'#39
  Color = clBtnFace
  Font.Style = [fsBold, fsItalic]
  Enabled = False
  Visible = True
  Ratio = 0.100000000000000000
  Scale = 0.25s
  Stamp = 45000.5d
  Exact = 1e+300f
  Price = -12.3456c
  Empty = ''
  Tag = nil
  Hint = 
    'This hint is longer than one line of text, so the writer splits ' +
    'it into parts.'
  Items.Strings = (
    'one'
    #228'pfel'
    ''
    
      'This item is also longer than one line of text, so the writer sp' +
      'lits it')
  Columns = <
    item
      Width = 64
    end
    item [1]
      Title = 'x'
      Sizes = (
        1
        2)
    end>
  OnClick = ButtonClick
  object Button1: TButton
    Picture.Data = {07544269746D6170}
    Glyph.Data = {
      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
      20212223}
    Wide = 1234567890123
  end
  inherited Panel: TPanel [2]
    Empty = {}
    NoItems = <>
    NoStrings = ()
    NoStyle = []
    object TLabel
    end
  end
end
)";

TEST(FormText, WriterFollowsTheFieldsLayoutAndParsesBack)
{
    // Parsing the reference text and writing it again must give the same characters, so a change
    // to the writer's layout has to be matched in CanonicalText. The literal has the source file's
    // line ends, hence Crlf on the expected side.
    const TFormObject form = ParseTextForm(CanonicalText);
    EXPECT_EQ(FormToText(form), Crlf(CanonicalText));
    ASSERT_EQ(form.Children.size(), 2u);
    const TFormValue* glyph = form.Children[0].FindProperty(u"Glyph.Data");
    ASSERT_NE(glyph, nullptr);
    // The first line of Glyph.Data has 64 digits, which are 32 bytes, and the second adds 4,
    // giving 36. The bytes count up from 0, so the one at index 35 is 35, or 0x23; a byte lost at
    // the line break would show in both checks.
    EXPECT_EQ(glyph->Data().size(), 36u);
    EXPECT_EQ(glyph->Data()[35], 0x23);
    // The split after 64 characters belongs to the layout alone: the parser joins the parts, and
    // the value has no trace of the '+'.
    EXPECT_EQ(form.FindProperty(u"Hint")->Text(),
              u"This hint is longer than one line of text, so the writer splits it into parts.");
}

TEST(FormText, TextToBinaryToTextIsStable)
{
    const TBytes binary = ObjectTextToBinary(CanonicalText);
    EXPECT_EQ(ObjectBinaryToText(binary), Crlf(CanonicalText));
    // Comparing bytes as well catches a difference that the text would hide, such as a value
    // stored under another kind that prints the same.
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(binary)), binary);
}

TEST(FormText, BinaryKindsWithoutTextOfTheirOwnSettleAfterOneConversion)
{
    // Text has no mark for the width of an integer or the kind of a string, so these properties
    // cannot return to the types they start with. Built by hand, as parsing would not yield such
    // kinds, the form is written to binary once, and only the text is then expected to stay the
    // same.
    TFormObject form;
    form.ClassName = u"TA";
    const TFormValue wideInt = TFormValue::OfInteger(TValueType::vaInt32, 5);
    form.Properties = {{u"A", wideInt},
                       {u"B", TFormValue::OfText(TValueType::vaLString, u"lstr")},
                       {u"C", TFormValue::OfText(TValueType::vaUTF8String, u"\u00e9")},
                       {u"D", TFormValue::OfText(TValueType::vaWString, u"w")},
                       {u"E", TFormValue::OfText(TValueType::vaString, u"\u00ff")}};
    const std::string text = ObjectBinaryToText(WriteBinaryForm(form));
    EXPECT_EQ(text, Crlf("object TA\n  A = 5\n  B = 'lstr'\n  C = #233\n  D = 'w'\n  E = #255\nend\n"));
    // The comparison is between texts, not binaries: the second binary may hold other value types
    // than the first, yet it has to print alike.
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(text)), text);
}

TEST(FormText, FloatsKeepTheirBitsThroughText)
{
    // The doubles include fractions without an exact binary form, a subnormal, negative zero and
    // the largest finite value. 123456789.0 matters for Extended, which has no suffix: written
    // without a point or exponent it would come back as an integer.
    std::vector<TFormValue> values;
    for (double d : {0.1, -1e-310, 1.0 / 3.0, 123456789.0, -0.0, std::numeric_limits<double>::max()})
        values.insert(values.end(), {TFormValue::Extended(d), TFormValue::Double(d), TFormValue::Date(d)});
    // Singles get their own list because their limits differ: -1e-40f is subnormal as a float,
    // though an ordinary value as a double.
    for (float f : {0.1f, 1.0f / 3.0f, -1e-40f, std::numeric_limits<float>::max()})
        values.push_back(TFormValue::Single(f));
    for (const auto& value : values) {
        TFormObject form;
        form.ClassName = u"TA";
        form.Properties = {{u"P", value}};
        EXPECT_EQ(ParseTextForm(FormToText(form)), form) << value.Float();
    }
}

TEST(FormText, ParserErrorsNameTheLineAndWhatWasExpected)
{
    const struct
    {
        // An owning string, because the nesting case is put together at run time from 200 brackets
        // of each kind.
        std::string text;
        const char16_t* message;
    } cases[] = {
        {"objekt A: TA\nend\n", u"Line 1: expected 'object', 'inherited' or 'inline', found 'objekt'"},
        {"object A: TA\n  Left 1\nend\n", u"Line 2: expected '=' after Left, found '1'"},
        {"object A: TA\n  Caption = 'abc\nend\n", u"Line 2: unterminated string"},
        {"object A: TA\n  Left = 12px\nend\n", u"Line 2: malformed number '12p'"},
        {"object A: TA\n  Left = 99999999999999999999\nend\n", u"Line 2: integer out of range"},
        {"object A: TA\n  Left = $10000000000000000\nend\n", u"Line 2: integer out of range"},
        {"object A: TA\n  Left = 1e5000\nend\n", u"Line 2: number out of range"},
        {"object A: TA\n  Price = 1.23456c\nend\n", u"Line 2: a currency value has at most four decimals"},
        {"object A: TA\n  Caption = #70000\nend\n", u"Line 2: character code out of range"},
        {"object A: TA\n  Caption = 'a' +\nend\n", u"Line 3: expected a string after '+', found 'end'"},
        {"object A: TA\n  Data = {0G}\nend\n", u"Line 2: expected a second hexadecimal digit, found 'G'"},
        {"object A: TA\n  Data = {012}\nend\n", u"Line 2: expected a second hexadecimal digit, found '}'"},
        {"object A: TA\n  Style = [a b]\nend\n", u"Line 2: expected ',' or ']', found 'b'"},
        {"object A: TA\n  Items = (1 2\nend\n", u"Line 4: expected ')', found end of file"},
        {"object A: TA\n  Cols = <item A = 1>\nend\n",
         u"Line 2: expected a property name or 'end', found '>'"},
        {"object A: TA\n  Cols = <thing>\nend\n", u"Line 2: expected 'item' or '>', found 'thing'"},
        {"object A: TA\n  Left = ;\nend\n", u"Line 2: expected a value, found ';'"},
        {"object A: TA\n", u"Line 2: expected a property name, 'object' or 'end', found end of file"},
        {"object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n",
         u"Line 4: expected 'object' or 'end', found 'Left'"},
        {"object A: TA\nend\nend\n",
         u"Line 3: expected end of file after the root object's 'end', found 'end'"},
        {"object A: [1]\nend\n", u"Line 1: expected a class name, found '['"},
        {"object A: TA [x]\nend\n", u"Line 1: expected a child position, found 'x'"},
        {"object A: TA [1.5]\nend\n", u"Line 1: a child position must be a 32-bit integer"},
        {"object A: TA\n  P = " + std::string(200, '(') + std::string(200, ')') + "\nend\n",
         u"Line 2: nesting deeper than 100 levels"},
    };
    for (const auto& c : cases) {
        const String message = ParseErrorOf(c.text);
        // Looks for the expected words anywhere in the message, so text around them does not
        // matter.
        EXPECT_NE(message.find(c.message), String::npos) << c.text << "\n-> " << UTF8Encode(message);
    }
}

TEST(FormText, WriterRefusesWhatTextCannotExpress)
{
    // Each row would give text that the parser could not read back as the same value. Dots may
    // join the parts of a property name, as in Font.Style, but each part must be an identifier, so
    // 'Font.' fails; a set element may have no dot at all.
    const struct
    {
        const char* label;
        String name;
        TFormValue value;
        const char16_t* message;
    } cases[] = {
        {"NaN", u"P", TFormValue::Extended(std::numeric_limits<double>::quiet_NaN()),
         u"vaExtended value is not finite"},
        {"infinity", u"P", TFormValue::Single(std::numeric_limits<float>::infinity()),
         u"vaSingle value is not finite"},
        {"spaced name", u"a b", TFormValue::Integer(1), u"property name 'a b' is not an identifier"},
        {"dangling dot", u"Font.", TFormValue::Integer(1), u"property name 'Font.' is not an identifier"},
        {"digit identifier", u"P", TFormValue::Ident(u"1x"), u"identifier '1x' is not an identifier"},
        {"set element", u"P", TFormValue::Set({u"a.b"}), u"set element 'a.b' is not an identifier"},
    };
    for (const auto& c : cases) {
        TFormObject form;
        form.ClassName = u"TA";
        form.Properties = {{c.name, c.value}};
        try {
            FormToText(form);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.label << ": no error";
        } catch (const EWriteError& e) {
            EXPECT_NE(e.Message.find(c.message), String::npos) << c.label << ": " << UTF8Encode(e.Message);
        }
    }
}

} // namespace
