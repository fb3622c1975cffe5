// The binary form writer: each value in its own kind, refusing what a reader would misread.
#include "FormBinary.hpp"
#include "FormBinaryEncoder.hpp"

#include "Classes.hpp"
#include "Extended80.hpp"

#include <cstring>
#include <limits>

// Serialises a form tree into FOut, which starts with the four signature characters. Object writes
// a node through BeginObject, then its children, then EndObject; BeginObject hands the properties
// to Properties, and that passes their values to Value, which recurses for lists and collections.
// Sequences have no count in front: a zero byte closes them. A refused value throws EWriteError
// from Fail when part of the output may be in FOut already, so the buffer of an encoder that threw
// is incomplete.
TBinaryFormEncoder::TBinaryFormEncoder() : FOut{'T', 'P', 'F', '0'} {}

void TBinaryFormEncoder::Fail(const String& what)
{
    throw EWriteError(u"Cannot write form stream: " + what);
}

// Depth starts at 0 for the root, so FormMaxDepth - 1 is the deepest level accepted. The test also
// bounds the recursion of Object and Value.
void TBinaryFormEncoder::Enter(int depth)
{
    if (depth >= FormMaxDepth)
        Fail(u"nesting deeper than " + IntToStr(FormMaxDepth) + u" levels");
}

void TBinaryFormEncoder::LittleEndian(std::uint64_t v, std::size_t count)
{
    // Low byte first: 0x1234 with a count of 2 goes out as 0x34, 0x12. Bytes above the count are
    // dropped silently, hence the CheckRange calls before the narrow integer kinds.
    for (std::size_t i = 0; i < count; ++i)
        Byte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void TBinaryFormEncoder::Length32(std::size_t count, const String& what)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        Fail(what + u" is too long");
    LittleEndian(count, 4);
}

void TBinaryFormEncoder::Latin1(const String& text, const String& what)
{
    // One character gives one byte, so the character count a caller wrote beforehand is also the
    // byte count.
    for (char16_t c : text) {
        if (c > 0xFF)
            Fail(what + u" holds a character beyond 8 bits");
        Byte(static_cast<std::uint8_t>(c));
    }
}

void TBinaryFormEncoder::ShortString(const String& text, const String& what)
{
    if (text.size() > 255)
        Fail(what + u" is longer than 255 characters");
    Byte(static_cast<std::uint8_t>(text.size()));
    Latin1(text, what);
}

void TBinaryFormEncoder::SmallInteger(std::int64_t v)
{
    const TFormValue value = TFormValue::Integer(v);
    Value(value, 0, u"integer");
}

void TBinaryFormEncoder::Object(const TFormObject& obj, int depth)
{
    BeginObject(obj, depth);
    for (const auto& child : obj.Children)
        Object(child, depth + 1);
    EndObject();
}

void TBinaryFormEncoder::BeginObject(const TFormObject& obj, int depth)
{
    Enter(depth);
    if ((obj.Flags & ~AllFilerFlags) != 0)
        Fail(u"unknown flags on object " + obj.Name);
    // A zero length ends a child list; a length of 0xF0 or more would read as a flags prefix,
    // so such a class name follows a prefix, with no flags if need be.
    if (obj.ClassName.empty())
        Fail(u"class name of object " + obj.Name + u" is empty");
    if (obj.Flags != 0 || obj.ClassName.size() >= 0xF0) {
        // A class name of 240 characters without flags goes out as the prefix 0xF0, then the
        // length 0xF0.
        Byte(static_cast<std::uint8_t>(0xF0 | obj.Flags));
        if (obj.Flags & ffChildPos)
            SmallInteger(obj.ChildPos);
    }
    ShortString(obj.ClassName, u"class name " + obj.ClassName);
    ShortString(obj.Name, u"object name " + obj.Name);
    Properties(obj.Properties, depth);
}

void TBinaryFormEncoder::EndObject()
{
    Byte(0);
}

void TBinaryFormEncoder::Properties(const std::vector<TFormProperty>& props, int depth)
{
    for (const auto& p : props) {
        // An empty name would be a lone zero byte, which is how the property list ends.
        if (p.Name.empty())
            Fail(u"empty property name");
        ShortString(p.Name, u"property name " + p.Name);
        Value(p.Value, depth, p.Name);
    }
    Byte(0);
}

void TBinaryFormEncoder::CheckRange(const TFormValue& v, std::int64_t min, std::int64_t max,
                                    const String& where)
{
    if (v.Int() < min || v.Int() > max)
        Fail(ValueTypeName(v.Type()) + u" cannot hold " + IntToStr(v.Int()) + u" (" + where + u")");
}

void TBinaryFormEncoder::Float64(double d)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof d);
    LittleEndian(bits, 8);
}

void TBinaryFormEncoder::Value(const TFormValue& v, int depth, const String& where)
{
    // The kind goes out first, even for values refused below; for vaFalse, vaTrue and vaNil it is
    // the whole value.
    Type(v.Type());
    switch (v.Type()) {
    case TValueType::vaNull:
        Fail(u"vaNull is not a value (" + where + u")");
    case TValueType::vaList:
        // Values continue the depth of the object that holds them: a list in a root property is at
        // level 1, a list inside it at level 2.
        Enter(depth + 1);
        for (const auto& item : v.List())
            Value(item, depth + 1, where);
        Byte(0);
        break;
    case TValueType::vaInt8:
        CheckRange(v, INT8_MIN, INT8_MAX, where);
        LittleEndian(static_cast<std::uint64_t>(v.Int()), 1);
        break;
    case TValueType::vaInt16:
        CheckRange(v, INT16_MIN, INT16_MAX, where);
        LittleEndian(static_cast<std::uint64_t>(v.Int()), 2);
        break;
    case TValueType::vaInt32:
        CheckRange(v, INT32_MIN, INT32_MAX, where);
        LittleEndian(static_cast<std::uint64_t>(v.Int()), 4);
        break;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
        // Currency goes out as its raw scaled integer, without conversion.
        LittleEndian(static_cast<std::uint64_t>(v.Int()), 8);
        break;
    case TValueType::vaExtended: {
        const TExtended80 ext = v.Ext();
        FOut.insert(FOut.end(), ext.begin(), ext.end());
        break;
    }
    case TValueType::vaSingle: {
        const auto f = static_cast<float>(v.Float());
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof f);
        LittleEndian(bits, 4);
        break;
    }
    case TValueType::vaDate:
    case TValueType::vaDouble:
        Float64(v.Float());
        break;
    case TValueType::vaString:
        ShortString(v.Text(), u"vaString of " + where);
        break;
    case TValueType::vaIdent:
        if (v.Text().empty())
            Fail(u"empty identifier (" + where + u")");
        ShortString(v.Text(), u"identifier " + v.Text());
        break;
    case TValueType::vaLString:
        Length32(v.Text().size(), where);
        Latin1(v.Text(), u"vaLString of " + where);
        break;
    case TValueType::vaWString:
        // The count is in UTF-16 units, not bytes: "ab" gives a length of 2 and then four bytes.
        Length32(v.Text().size(), where);
        for (char16_t c : v.Text())
            LittleEndian(c, 2);
        break;
    case TValueType::vaUTF8String: {
        const std::string utf8 = UTF8Encode(v.Text());
        // Here the length counts encoded bytes, so it has to wait for the conversion.
        Length32(utf8.size(), where);
        FOut.insert(FOut.end(), utf8.begin(), utf8.end());
        break;
    }
    case TValueType::vaBinary:
        Length32(v.Data().size(), where);
        FOut.insert(FOut.end(), v.Data().begin(), v.Data().end());
        break;
    case TValueType::vaSet:
        for (const auto& name : v.Names()) {
            // An empty element would read as the zero length that closes the set.
            if (name.empty())
                Fail(u"empty set element (" + where + u")");
            ShortString(name, u"set element " + name);
        }
        Byte(0);
        break;
    case TValueType::vaCollection:
        Enter(depth + 1);
        for (const auto& item : v.Items()) {
            // An item is its optional order, the vaList kind, then its properties with their own
            // closing zero; the zero after the loop closes the collection.
            if (item.HasOrder)
                SmallInteger(item.Order);
            Type(TValueType::vaList);
            Properties(item.Properties, depth + 1);
        }
        Byte(0);
        break;
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        break;
    default:
        Fail(u"invalid value type (" + where + u")");
    }
}

TBytes WriteBinaryForm(const TFormObject& form)
{
    // The encoder lives for one call, so a refused form leaves the caller no partial bytes.
    TBinaryFormEncoder encoder;
    encoder.Object(form, 0);
    return std::move(encoder.Bytes());
}
