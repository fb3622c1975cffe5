/*
 * Holds the binary form writer and reader to streams spelled out byte by byte, and then to each
 * other. FormWith and StreamWith wrap one value in the same one-property object, as a tree and as
 * bytes, so a table needs to list only the value's own bytes. Bad input is checked by looking for
 * a piece of the error's message, which for most streams includes the offset. RichForm builds the
 * larger tree that the round-trip, truncation and corruption tests start from. The tests share no
 * state and can run in any order.
 */
#include "FormBinary.hpp"
#include "Classes.hpp"
#include "ErrorMessage.hpp"
#include "ExtendedBits.hpp"
#include "FormPrinters.hpp"
#include "FormTestData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// The braces refuse a constant that does not fit a byte, so a mistyped 256 in a table fails to
// compile instead of wrapping to 0.
TBytes Bytes(std::initializer_list<std::uint8_t> b)
{
    return TBytes(b);
}

// The left side is taken by value: the caller's bytes stay as they are, and a chain of + passes
// its temporary along.
TBytes operator+(TBytes a, const TBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A vaExtended value from the two parts of its bits.
TBytes ExtendedValue(std::uint16_t signAndExponent, std::uint64_t mantissa)
{
    const TExtended80 bits = ExtendedBits(signAndExponent, mantissa);
    // Type byte 5, then ten bytes with the low end first: eight of mantissa and two of sign and
    // exponent.
    return Bytes({5}) + TBytes(bits.begin(), bits.end());
}

// The characters alone, without a length byte, as the signature needs.
TBytes Text(const std::string& s)
{
    return TBytes(s.begin(), s.end());
}

// "object TA" with the single property P = value.
TFormObject FormWith(const TFormValue& value)
{
    // Flags, object name and children keep their defaults. StreamWith relies on this: it has no
    // flags prefix, a zero length for the name and no child.
    TFormObject form;
    form.ClassName = u"TA";
    form.Properties.push_back({u"P", value});
    return form;
}

// The bytes of FormWith around the encoded value.
TBytes StreamWith(const TBytes& value)
{
    // The signature takes offsets 0 to 3, the class name 4 to 6, the empty object name 7 and the
    // property name 8 and 9, so the value's type byte is at offset 10. The offsets in the error
    // messages below count on this. The last two zeros end the properties and the children.
    return Text("TPF0") + Bytes({2, 'T', 'A', 0, 1, 'P'}) + value + Bytes({0, 0});
}

String ReadErrorOf(const TBytes& data)
{
    return ErrorMessage<EReadError>([&] { ReadBinaryForm(data); });
}

String WriteErrorOf(const TFormObject& form)
{
    return ErrorMessage<EWriteError>([&] { WriteBinaryForm(form); });
}

// Fixes the type whatever the number, where TFormValue::Integer takes the narrowest one that holds
// it. This gives a 1 stored as vaInt32, or a vaInt8 of 200 that the writer must refuse.
TFormValue Typed(TValueType type, std::int64_t n)
{
    return TFormValue::OfInteger(type, n);
}

// One value and its bytes, from the type byte on, without the object around it.
struct ValueCase
{
    const char* label;
    TFormValue value;
    TBytes encoded;
};

// Both directions are compared with fixed bytes, so a mistake made alike in the writer and the
// reader still shows.
TEST(FormBinary, EncodesEachValueKindAndReadsItBack)
{
    // Numbers are stored low byte first: -129 is 0xFF7F in 16 bits, hence 7F FF, and a currency of
    // 12345 is 0x3039, hence 39 30. The integer cases lie on both sides of each width's limits. In
    // the collection, 2, 3 is the first item's index as a vaInt8, 1 opens its property list and 0
    // closes it; the second item has no index and is just 1, 0. The last 0 ends the collection.
    const ValueCase cases[] = {
        {"int8 zero", TFormValue::Integer(0), Bytes({2, 0})},
        {"int8 min", TFormValue::Integer(-128), Bytes({2, 0x80})},
        {"int8 max", TFormValue::Integer(127), Bytes({2, 0x7F})},
        {"int16 above int8", TFormValue::Integer(128), Bytes({3, 0x80, 0})},
        {"int16 below int8", TFormValue::Integer(-129), Bytes({3, 0x7F, 0xFF})},
        {"int16 max", TFormValue::Integer(32767), Bytes({3, 0xFF, 0x7F})},
        {"int32 above int16", TFormValue::Integer(32768), Bytes({4, 0, 0x80, 0, 0})},
        {"int32 below int16", TFormValue::Integer(-32769), Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {"int32 max", TFormValue::Integer(INT32_MAX), Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"int64 above int32", TFormValue::Integer(std::int64_t{INT32_MAX} + 1),
         Bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {"int64 min", TFormValue::Integer(INT64_MIN), Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {"int32 kept wide", Typed(TValueType::vaInt32, 1), Bytes({4, 1, 0, 0, 0})},
        {"empty string", TFormValue::Str(u""), Bytes({6, 0})},
        {"ascii string", TFormValue::Str(u"Hi"), Bytes({6, 2, 'H', 'i'})},
        {"8-bit string", TFormValue::Str(u"\u00e4"), Bytes({6, 1, 0xE4})},
        {"wide string", TFormValue::OfText(TValueType::vaWString, u"A\u20ac"),
         Bytes({18, 2, 0, 0, 0, 'A', 0, 0xAC, 0x20})},
        {"long 8-bit string", TFormValue::OfText(TValueType::vaLString, u"ab"),
         Bytes({12, 2, 0, 0, 0, 'a', 'b'})},
        {"utf-8 string", TFormValue::OfText(TValueType::vaUTF8String, u"\u20ac"),
         Bytes({20, 3, 0, 0, 0, 0xE2, 0x82, 0xAC})},
        {"identifier", TFormValue::Ident(u"alTop"), Bytes({7, 5, 'a', 'l', 'T', 'o', 'p'})},
        {"false", TFormValue::Boolean(false), Bytes({8})},
        {"true", TFormValue::Boolean(true), Bytes({9})},
        {"nil", TFormValue::Nil(), Bytes({13})},
        {"binary", TFormValue::Binary({1, 2, 0xFF}), Bytes({10, 3, 0, 0, 0, 1, 2, 0xFF})},
        {"empty binary", TFormValue::Binary({}), Bytes({10, 0, 0, 0, 0})},
        {"set", TFormValue::Set({u"a", u"bc"}), Bytes({11, 1, 'a', 2, 'b', 'c', 0})},
        {"empty set", TFormValue::Set({}), Bytes({11, 0})},
        {"list", TFormValue::ListOf({TFormValue::Integer(1), TFormValue::Str(u"x")}),
         Bytes({1, 2, 1, 6, 1, 'x', 0})},
        {"extended one", TFormValue::Extended(1.0), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {"extended -2.5", TFormValue::Extended(-2.5), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
        {"extended infinity", TFormValue::Extended(std::numeric_limits<double>::infinity()),
         Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        {"extended -0", TFormValue::Extended(-0.0), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {"single", TFormValue::Single(1.5f), Bytes({15, 0, 0, 0xC0, 0x3F})},
        {"double", TFormValue::Double(0.5), Bytes({21, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F})},
        {"date", TFormValue::Date(1.0), Bytes({17, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"currency", TFormValue::Currency(12345), Bytes({16, 0x39, 0x30, 0, 0, 0, 0, 0, 0})},
        {"collection",
         TFormValue::Collection({Item(true, 3, {{u"A", TFormValue::Integer(1)}}), Item(false, 0, {})}),
         Bytes({14, 2, 3, 1, 1, 'A', 2, 1, 0, 1, 0, 0})},
    };
    for (const auto& c : cases) {
        const TBytes stream = StreamWith(c.encoded);
        EXPECT_EQ(WriteBinaryForm(FormWith(c.value)), stream) << c.label;
        EXPECT_EQ(ReadBinaryForm(stream), FormWith(c.value)) << c.label;
    }
}

// A vaString has one length byte, so 255 characters still fit and 256 need vaLString. One
// character above 0xFF makes the text a vaWString at any length.
TEST(FormBinary, StringKindFollowsLengthAndCharacters)
{
    const struct
    {
        String text;
        TValueType type;
    } cases[] = {
        {String(255, u'a'), TValueType::vaString},
        {String(256, u'a'), TValueType::vaLString},
        {u"caf\u00e9", TValueType::vaString},
        {String(300, u'\u00a9'), TValueType::vaLString},
        {u"\x7f", TValueType::vaString},
        {u"\u00ff", TValueType::vaString},
        {u"\u0100", TValueType::vaWString},
        {u"10 \u20ac", TValueType::vaWString},
        {String(300, u'a') + u"\u0416", TValueType::vaWString},
    };
    for (const auto& c : cases) {
        const TBytes stream = WriteBinaryForm(FormWith(TFormValue::Str(c.text)));
        // Stops the test before the index below could pass the end of a short stream.
        ASSERT_GT(stream.size(), 10u);
        // Offset 10 holds the value's type byte, as laid out in StreamWith.
        EXPECT_EQ(stream[10], static_cast<std::uint8_t>(c.type)) << c.text.size();
        EXPECT_EQ(ReadBinaryForm(stream).FindProperty(u"P")->Text(), c.text);
    }
}

TEST(FormBinary, ObjectHeaderCarriesFlagsChildPositionNamesAndChildren)
{
    TFormObject child;
    child.Flags = ffInherited | ffChildPos;
    child.ChildPos = 2;
    child.ClassName = u"TB";
    child.Name = u"b";
    TFormObject root;
    root.ClassName = u"TA";
    root.Name = u"a";
    root.Children = {child, child};
    root.Children[1].Flags = ffInline;
    // Without ffChildPos the stream has no place for a position, so the 2 copied from child could
    // not be read back.
    root.Children[1].ChildPos = 0;

    // The root has no flags and so no prefix. 0xF3 is 0xF0 with ffInherited (1) and ffChildPos
    // (2), and the 2, 2 after it is the position as a vaInt8. 0xF4 carries ffInline alone, so the
    // class name follows at once. Each child closes with two zeros, for its properties and its
    // children, and the final zero ends the root's children.
    const TBytes expected = Text("TPF0") + Bytes({2, 'T', 'A', 1, 'a', 0}) +
                            Bytes({0xF3, 2, 2, 2, 'T', 'B', 1, 'b', 0, 0}) +
                            Bytes({0xF4, 2, 'T', 'B', 1, 'b', 0, 0}) + Bytes({0});
    EXPECT_EQ(WriteBinaryForm(root), expected);
    EXPECT_EQ(ReadBinaryForm(expected), root);
}

struct ErrorCase
{
    const char* label;
    TBytes stream;
    // A piece that the message must contain, not the whole of it.
    const char16_t* message;
};

// A well-formed stream apart from its depth: as many end markers as lists, around one vaInt8 zero.
// A depth of 2 gives 1, 1, 2, 0, 0, 0 as the value.
TBytes Nested(std::size_t depth)
{
    TBytes value(depth, 1); // vaList inside vaList ...
    value.push_back(2);
    value.push_back(0);
    value.insert(value.end(), depth, 0);
    return StreamWith(value);
}

TEST(FormBinary, MalformedStreamsRaiseReadErrorNamingFieldAndOffset)
{
    // 14 bytes long: ten before the value, two of value and two end markers. A byte added to it is
    // therefore reported at offset 14.
    const TBytes valid = StreamWith(Bytes({2, 5}));
    // A bad type is reported at offset 10, a bad four-byte length at 11, where it starts, and
    // short string text at 12, after its length byte. The 200-byte string has 3 bytes left: its
    // 'a' and the two end markers. A vaWString length counts characters, so 4 needs 8 bytes where
    // only 6 remain. The length 0, 0, 0, 0x80 must be read as unsigned, 2147483648.
    const ErrorCase cases[] = {
        {"no signature", Text("TP"), u"signature truncated (4 bytes needed, 2 left) at offset 0"},
        {"wrong signature", Text("TPF1") + Bytes({2, 'T', 'A', 0, 0, 0}),
         u"signature is not TPF0 at offset 0"},
        {"value type out of range", StreamWith(Bytes({22})), u"invalid value type 22 at offset 10"},
        {"end marker as a value", StreamWith(Bytes({0})),
         u"end-of-list marker where a value was expected at offset 10"},
        {"binary longer than the stream", StreamWith(Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F})),
         u"vaBinary length of 2147483647 exceeds the rest of the data at offset 11"},
        {"wide string longer than the stream", StreamWith(Bytes({18, 4, 0, 0, 0, 'a', 0, 'b', 0})),
         u"vaWString length of 4 exceeds the rest of the data at offset 11"},
        {"long string longer than the stream", StreamWith(Bytes({12, 0, 0, 0, 0x80})),
         u"vaLString length of 2147483648 exceeds the rest of the data at offset 11"},
        {"utf-8 string longer than the stream", StreamWith(Bytes({20, 9, 0, 0, 0, 'a'})),
         u"vaUTF8String length of 9 exceeds the rest of the data at offset 11"},
        {"short string longer than the stream", StreamWith(Bytes({6, 200, 'a'})),
         u"vaString truncated (200 bytes needed, 3 left) at offset 12"},
        {"empty class name", Text("TPF0") + Bytes({0}), u"empty class name at offset 4"},
        {"unknown flag", Text("TPF0") + Bytes({0xF8, 2, 'T', 'A', 0, 0, 0}),
         u"unknown object flags 8 at offset 4"},
        {"child position not an integer", Text("TPF0") + Bytes({0xF2, 6, 0, 2, 'T', 'A', 0, 0, 0}),
         u"child position is not an integer value (type 6) at offset 5"},
        {"collection item without list", StreamWith(Bytes({14, 2, 5, 6, 0})),
         u"collection item does not start with vaList at offset 13"},
        {"empty identifier", StreamWith(Bytes({7, 0})), u"empty identifier at offset 10"},
        {"data after the root", valid + Bytes({0}), u"unexpected data after the root object at offset 14"},
        {"lists nested too deep", Nested(FormMaxDepth + 5), u"nesting deeper than 100 levels"},
        {"missing end of properties", Text("TPF0") + Bytes({2, 'T', 'A', 0}),
         u"property name or end of properties missing: the data ends at offset 8"},
    };
    for (const auto& c : cases) {
        const String message = ReadErrorOf(c.stream);
        EXPECT_NE(message.find(c.message), String::npos) << c.label << ": " << UTF8Encode(message);
    }
}

TEST(FormBinary, ObjectsNestedTooDeepAreRejected)
{
    TBytes stream = Text("TPF0");
    // One object more than the limit, each the only child of the one before.
    for (int i = 0; i < FormMaxDepth + 1; ++i)
        stream = stream + Bytes({2, 'T', 'A', 0, 0}); // header and empty properties, children follow
    // Ends the children of every object, so that depth is the only thing wrong with the stream.
    stream.insert(stream.end(), FormMaxDepth + 1, 0);
    EXPECT_NE(ReadErrorOf(stream).find(u"nesting deeper than"), String::npos);
}

// A stream that uses every value kind, flags and nested children.
TFormObject RichForm()
{
    TFormObject inner;
    inner.ClassName = u"TInner";
    inner.Name = u"Inner";
    inner.Flags = ffChildPos;
    // A negative position, to show that its sign survives.
    inner.ChildPos = -1;
    inner.Properties = {
        {u"Glyph.Data", TFormValue::Binary({0x42, 0x4D, 0, 1, 2})},
        {u"Items.Strings", TFormValue::ListOf({TFormValue::Str(u"one"), TFormValue::Str(u"\u00fc")})}};
    TFormObject child;
    child.ClassName = u"TChild";
    child.Name = u"Child";
    child.Children = {inner};
    child.Properties = {
        {u"Big", TFormValue::Integer(INT64_MAX)},
        {u"Wide", TFormValue::Integer(-40000)},
        {u"Ratio", TFormValue::Extended(0.1)},
        {u"Scale", TFormValue::Single(0.25f)},
        {u"When", TFormValue::Date(45000.5)},
        {u"Exact", TFormValue::Double(-1e300)},
        {u"Price", TFormValue::Currency(-123456)},
        {u"Long", TFormValue::OfText(TValueType::vaLString, u"long")},
        {u"Utf", TFormValue::OfText(TValueType::vaUTF8String, u"\u00e9t\u00e9")},
        {u"Style", TFormValue::Set({u"fsBold", u"fsItalic"})},
        {u"Columns", TFormValue::Collection({Item(true, 1, {{u"Width", TFormValue::Integer(300)}}),
                                             Item(false, 0, {{u"Title", TFormValue::Str(u"t")}})})},
        {u"Tag", TFormValue::Nil()},
        {u"Visible", TFormValue::Boolean(false)},
    };
    TFormObject root;
    root.ClassName = u"TRoot";
    root.Name = u"Root";
    root.Properties = {{u"Caption", TFormValue::Str(u"Edit")},
                       {u"Color", TFormValue::Ident(u"clBtnFace")},
                       {u"OnShow", TFormValue::Ident(u"FormShow")},
                       {u"Enabled", TFormValue::Boolean(true)}};
    root.Children = {child, inner};
    // The root's own copy of inner differs in flags from the one below child, so the same object
    // is written both with and without ffInherited.
    root.Children[1].Flags = ffInherited | ffChildPos;
    return root;
}

TEST(FormBinary, RoundTripKeepsTheTreeAndTheBytes)
{
    const TFormObject form = RichForm();
    const TBytes bytes = WriteBinaryForm(form);
    const TFormObject back = ReadBinaryForm(bytes);
    EXPECT_EQ(back, form);
    // Comparing the trees alone would miss a difference that their equality does not look at.
    EXPECT_EQ(WriteBinaryForm(back), bytes);
}

TEST(FormBinary, ClassNameOf240CharactersOrMoreFollowsAFlagsPrefix)
{
    // Without the prefix its length byte would read as one. The fuzz target of the binary form
    // reader found the stream kept here: a long class name after a prefix, read but not written.
    TFormObject form = FormWith(TFormValue::Integer(1));
    // The longest name a length byte can hold. Unprefixed, its length 0xFF would look like a flags
    // prefix; the same goes for every length from 240, which is 0xF0.
    form.ClassName = String(255, u'T');
    const TBytes bytes = WriteBinaryForm(form);
    ASSERT_GT(bytes.size(), 6u);
    EXPECT_EQ(bytes[4], 0xF0) << "a prefix without flags";
    EXPECT_EQ(ReadBinaryForm(bytes), form);

    std::ifstream in(BPL_SOURCE_DIR "/tests/rtl/findings/form_binary-long-class-name.bin", std::ios::binary);
    const TBytes found{std::istreambuf_iterator<char>(in), {}};
    // A file that could not be opened also gives no bytes, and is reported here rather than as a
    // read error.
    ASSERT_FALSE(found.empty());
    const TFormObject read = ReadBinaryForm(found);
    const TBytes written = WriteBinaryForm(read);
    EXPECT_EQ(ReadBinaryForm(written), read);
    // The found bytes are not compared with the written ones, since a stream may spell a tree in a
    // way the writer does not choose. From the first write on, both tree and bytes must stay the
    // same.
    EXPECT_EQ(WriteBinaryForm(ReadBinaryForm(written)), written);
}

TEST(FormBinary, EveryTruncationRaisesReadError)
{
    const TBytes bytes = WriteBinaryForm(RichForm());
    // Starts at the empty stream and stops one byte short of the whole. Even the last byte is
    // needed, as it ends the root's children.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // An exact-size copy, so that the sanitizers see any read past the end.
        const TBytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(ReadBinaryForm(prefix), EReadError) << "prefix of " << n << " bytes";
    }
}

TEST(FormBinary, CorruptedBytesGiveATreeOrReadErrorOnly)
{
    const TBytes bytes = WriteBinaryForm(RichForm());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (std::uint8_t replacement : {0x00, 0x01, 0x7F, 0x80, 0xF0, 0xFF}) {
            TBytes corrupt = bytes;
            // Where the byte already had this value the stream is unchanged and simply has to read
            // well.
            corrupt[i] = replacement;
            try {
                // A changed byte may still give a valid form, for instance inside a text or a
                // number, so reading without an error is accepted.
                const TFormObject form = ReadBinaryForm(corrupt);
                // What parses writes back to a stream that parses the same.
                EXPECT_EQ(ReadBinaryForm(WriteBinaryForm(form)), form) << "byte " << i;
            } catch (const EReadError&) {
            } catch (const std::exception& e) {
                // Any other exception fails the test, including one from writing back a tree that
                // the reader had accepted.
                ADD_FAILURE() << "byte " << i << " = " << int{replacement} << ": " << e.what();
            }
        }
}

TEST(FormBinary, ExtendedValuesOutsideDoubleRangeSaturate)
{
    // The exponent bias is 16383. 0x3BCD is 15309, which gives 2^-1074, the smallest double above
    // zero. 0x7FFE lies far above the double range and 0x8001 far below it, with the sign set. The
    // all-ones mantissa is just under 2 and rounds up to it in a double's 53 bits.
    const struct
    {
        const char* label;
        std::uint16_t signAndExponent;
        std::uint64_t mantissa;
        double value;
    } cases[] = {
        {"huge", 0x7FFE, 0x8000000000000000, std::numeric_limits<double>::infinity()},
        {"tiny", 0x8001, 0x8000000000000000, -0.0},
        {"smallest double", 0x3BCD, 0x8000000000000000, 4.9406564584124654e-324},
        {"64-bit mantissa rounds", 0x3FFF, 0xFFFFFFFFFFFFFFFF, 2.0},
    };
    for (const auto& c : cases) {
        const TBytes encoded = ExtendedValue(c.signAndExponent, c.mantissa);
        const double got = ReadBinaryForm(StreamWith(encoded)).FindProperty(u"P")->AsDouble();
        EXPECT_EQ(got, c.value) << c.label;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.label;
    }
    // Kept out of the table because a NaN is not equal even to itself.
    const double nan =
        ReadBinaryForm(StreamWith(ExtendedValue(0x7FFF, 0xC000000000000000))).FindProperty(u"P")->AsDouble();
    EXPECT_TRUE(std::isnan(nan));
}

TEST(FormBinary, WriterRefusesWhatAReaderWouldMisread)
{
    // Each of these three starts as a form that can be written and has one field spoiled, so the
    // error can only come from that field.
    TFormObject emptyClass = FormWith(TFormValue::Integer(1));
    emptyClass.ClassName.clear();
    TFormObject emptyProperty = FormWith(TFormValue::Integer(1));
    emptyProperty.Properties[0].Name.clear();
    TFormObject badFlags = FormWith(TFormValue::Integer(1));
    // The known flags are 1, 2 and 4; an 8 would give the prefix 0xF8, which the reader refuses.
    badFlags.Flags = 8;
    // An empty name or set element would be written as a zero length byte, which a reader takes
    // for the end of the properties or of the set, and vaNull is itself the end marker of a list.
    // A vaInt8 of 200 would come back as -56.
    const struct
    {
        const char* label;
        TFormObject form;
        const char16_t* message;
    } cases[] = {
        {"int8 out of range", FormWith(Typed(TValueType::vaInt8, 200)), u"vaInt8 cannot hold 200 (P)"},
        {"int16 out of range", FormWith(Typed(TValueType::vaInt16, -40000)),
         u"vaInt16 cannot hold -40000 (P)"},
        {"short string too long", FormWith(TFormValue::OfText(TValueType::vaString, String(256, u'x'))),
         u"vaString of P is longer than 255 characters"},
        {"short string beyond 8 bits", FormWith(TFormValue::OfText(TValueType::vaString, u"\u0100")),
         u"vaString of P holds a character beyond 8 bits"},
        {"end marker as value", FormWith(TFormValue::OfText(TValueType::vaNull, u"")),
         u"vaNull is not a value (P)"},
        {"empty identifier", FormWith(TFormValue::Ident(u"")), u"empty identifier (P)"},
        {"empty set element", FormWith(TFormValue::Set({u""})), u"empty set element (P)"},
        {"empty class name", emptyClass, u"class name of object  is empty"},
        {"empty property name", emptyProperty, u"empty property name"},
        {"unknown flags", badFlags, u"unknown flags"},
    };
    for (const auto& c : cases) {
        const String message = WriteErrorOf(c.form);
        EXPECT_NE(message.find(c.message), String::npos) << c.label << ": " << UTF8Encode(message);
    }
}

} // namespace
