// The form value model: factories that choose the writer's kinds, and comparison.
#include "FormValues.hpp"

#include "SysUtils.hpp"

#include <cstring>
#include <limits>
#include <utility>

// Builds form values, each a type tag plus the member that holds that type's content, and compares
// values and the trees made of them. Most factories go through the Of helpers, which leave the
// other members at their defaults; Integer and Str first choose the kind from the content.
// Equality looks at the members a type doesn't use as well, so a value built by hand must leave
// those at their defaults to equal one from a factory.
String ValueTypeName(TValueType type)
{
    // The enum's number is the index, so the order here must follow TValueType. The 22 names cover
    // 0 to 21; a type numbered 22 would come out as "value type 22".
    static const char16_t* const names[] = {
        u"vaNull",    u"vaList",  u"vaInt8",       u"vaInt16",  u"vaInt32",    u"vaExtended",
        u"vaString",  u"vaIdent", u"vaFalse",      u"vaTrue",   u"vaBinary",   u"vaSet",
        u"vaLString", u"vaNil",   u"vaCollection", u"vaSingle", u"vaCurrency", u"vaDate",
        u"vaWString", u"vaInt64", u"vaUTF8String", u"vaDouble"};
    const auto i = static_cast<std::size_t>(type);
    if (i < sizeof names / sizeof names[0])
        return names[i];
    return u"value type " + IntToStr(static_cast<int>(i));
}

namespace {
TFormValue Of(TValueType type)
{
    TFormValue v;
    v.Type = type;
    return v;
}

// A value of the type with the member that holds its content set.
template <class T, class V> TFormValue Of(TValueType type, T TFormValue::*member, V&& content)
{
    // The member pointer selects the field to fill. Forwarding moves a temporary in, so byte
    // blocks, names and item lists are not copied a second time.
    TFormValue v = Of(type);
    v.*member = std::forward<V>(content);
    return v;
}

template <class T> bool Fits(std::int64_t value)
{
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

// Bitwise, so that NaNs compare equal to themselves and -0 differs from 0: a round trip keeps bits.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TFormValue TFormValue::Integer(std::int64_t value)
{
    TFormValue v;
    v.Int = value;
    // Tested from narrow to wide, so the first match is the smallest kind: 127 gives vaInt8, 128
    // vaInt16, 40000 vaInt32 and 2147483648 vaInt64. Int holds the full number whichever kind is
    // chosen.
    if (Fits<std::int8_t>(value))
        v.Type = TValueType::vaInt8;
    else if (Fits<std::int16_t>(value))
        v.Type = TValueType::vaInt16;
    else if (Fits<std::int32_t>(value))
        v.Type = TValueType::vaInt32;
    else
        v.Type = TValueType::vaInt64;
    return v;
}

TFormValue TFormValue::Str(const String& text)
{
    bool eightBit = true;
    for (std::size_t i = 0; eightBit && i < text.size(); ++i)
        eightBit = text[i] <= 0xFF;
    // One code unit above 0xFF makes the text vaWString at any length. Otherwise 255 characters
    // still fit the single length byte of vaString, and 256 need vaLString. Empty text is
    // vaString.
    const TValueType kind = !eightBit            ? TValueType::vaWString
                            : text.size() <= 255 ? TValueType::vaString
                                                 : TValueType::vaLString;
    return OfText(kind, text);
}

TFormValue TFormValue::OfText(TValueType type, const String& text)
{
    // Takes the kind as given and does not test the text against it, so the binary reader can keep
    // the kind a stream used.
    return Of(type, &TFormValue::Text, text);
}

TFormValue TFormValue::Boolean(bool value)
{
    return Of(value ? TValueType::vaTrue : TValueType::vaFalse);
}

TFormValue TFormValue::Ident(const String& name)
{
    return OfText(TValueType::vaIdent, name);
}

TFormValue TFormValue::Nil()
{
    return Of(TValueType::vaNil);
}

TFormValue TFormValue::Binary(TBytes data)
{
    return Of(TValueType::vaBinary, &TFormValue::Data, std::move(data));
}

TFormValue TFormValue::Set(std::vector<String> names)
{
    return Of(TValueType::vaSet, &TFormValue::Names, std::move(names));
}

TFormValue TFormValue::ListOf(std::vector<TFormValue> items)
{
    return Of(TValueType::vaList, &TFormValue::List, std::move(items));
}

TFormValue TFormValue::Collection(std::vector<TFormCollectionItem> items)
{
    return Of(TValueType::vaCollection, &TFormValue::Items, std::move(items));
}

TFormValue TFormValue::Extended(double value)
{
    // The number goes into Ext, not Float, which is why AsDouble has to treat vaExtended apart.
    return Extended(DoubleToExtended80(value));
}
TFormValue TFormValue::Extended(const TExtended80& value)
{
    return Of(TValueType::vaExtended, &TFormValue::Ext, value);
}
TFormValue TFormValue::Single(float value)
{
    // Widening a float to double is exact, so narrowing Float again gives the same number.
    return Of(TValueType::vaSingle, &TFormValue::Float, double{value});
}
TFormValue TFormValue::Double(double value)
{
    return Of(TValueType::vaDouble, &TFormValue::Float, value);
}
TFormValue TFormValue::Date(double value)
{
    return Of(TValueType::vaDate, &TFormValue::Float, value);
}

TFormValue TFormValue::Currency(std::int64_t scaledBy10000)
{
    // The amount stays a whole number of ten-thousandths in Int: 1.5 is passed as 15000. Neither
    // IsInteger nor IsFloat counts this type.
    return Of(TValueType::vaCurrency, &TFormValue::Int, scaledBy10000);
}

bool TFormValue::IsInteger() const
{
    return Type == TValueType::vaInt8 || Type == TValueType::vaInt16 || Type == TValueType::vaInt32 ||
           Type == TValueType::vaInt64;
}

bool TFormValue::IsString() const
{
    return Type == TValueType::vaString || Type == TValueType::vaLString || Type == TValueType::vaWString ||
           Type == TValueType::vaUTF8String;
}

bool TFormValue::IsFloat() const
{
    return Type == TValueType::vaExtended || Type == TValueType::vaSingle || Type == TValueType::vaDate ||
           Type == TValueType::vaDouble;
}

double TFormValue::AsDouble() const
{
    // Meaningful for the types IsFloat accepts; for others it returns Float, which their factories
    // don't set.
    return Type == TValueType::vaExtended ? Extended80ToDouble(Ext) : Float;
}

bool TFormValue::operator==(const TFormValue& other) const
{
    // The kind counts too: 5 as vaInt8 differs from 5 as vaInt16. List and Items compare element
    // by element, so this recurses through nested values.
    return Type == other.Type && Int == other.Int && SameBits(Float, other.Float) && Ext == other.Ext &&
           Text == other.Text && Data == other.Data && Names == other.Names && List == other.List &&
           Items == other.Items;
}

bool TFormProperty::operator==(const TFormProperty& other) const
{
    return Name == other.Name && Value == other.Value;
}

bool TFormCollectionItem::operator==(const TFormCollectionItem& other) const
{
    // HasOrder is compared apart from Order, so an item with an explicit order 0 differs from one
    // without an order.
    return HasOrder == other.HasOrder && Order == other.Order && Properties == other.Properties;
}

const TFormValue* TFormObject::FindProperty(const String& name) const
{
    // Names must match exactly, including case, and the first of several equal names wins. The
    // pointer leads into Properties, so it is lost when that vector grows or its elements move.
    for (const auto& p : Properties)
        if (p.Name == name)
            return &p.Value;
    return nullptr;
}

bool TFormObject::operator==(const TFormObject& other) const
{
    // Vectors compare in sequence, so the same properties or children in another order make the
    // objects unequal.
    return Flags == other.Flags && ChildPos == other.ChildPos && ClassName == other.ClassName &&
           Name == other.Name && Properties == other.Properties && Children == other.Children;
}
