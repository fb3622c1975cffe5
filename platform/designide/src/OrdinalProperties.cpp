// The editors of ordinal properties: integers, enumerations and Booleans.
#include "StandardEditors.hpp"

#include "IntegerConsts.hpp"

PUBLISHED_TABLE(TOrdinalProperty)
TOrdinalProperty::~TOrdinalProperty() = default;

bool TOrdinalProperty::AllEqual()
{
    // Raw ordinals are compared, so this serves integers and enumerations alike without formatting
    // them.
    const NativeInt first = GetOrdValue();
    for (int i = 1; i < PropCount(); ++i)
        if (GetOrdValueAt(i) != first)
            return false;
    return true;
}

int TOrdinalProperty::GetEditLimit()
{
    return 63;
}

PUBLISHED_TABLE(TIntegerProperty)
TIntegerProperty::~TIntegerProperty() = default;

String TIntegerProperty::GetValue()
{
    return IntToStr(GetOrdValue());
}

void TIntegerProperty::SetValue(const String& value)
{
    const int v = StrToInt(value);
    PTypeInfo type = GetPropInfo()->PropType;
    // The limits count only when the minimum lies below the maximum; a type with equal limits,
    // such as 0 and 0, is taken as having none. With limits 0 and 255, 256 is refused and nothing
    // is written.
    if (type->MinValue < type->MaxValue && (v < type->MinValue || v > type->MaxValue))
        throw EPropertyError(u"Value must be between " + IntToStr(type->MinValue) + u" and " +
                             IntToStr(type->MaxValue));
    SetOrdValue(v);
}

PUBLISHED_TABLE(TColorProperty)
TColorProperty::~TColorProperty() = default;

TPropertyAttributes TColorProperty::GetAttributes()
{
    // Adds the list of colour names to what an integer offers. paSortList is left out, so no
    // sorting is asked for.
    return {paMultiSelect, paValueList, paRevertable};
}

String TColorProperty::GetValue()
{
    const NativeInt value = GetOrdValue();
    String ident;
    // The converter registered for the type may be absent or may not know the value; in both cases
    // the number is shown in decimal.
    if (const TIntToIdent toIdent = FindIntToIdent(GetPropInfo()->PropType); toIdent && toIdent(value, ident))
        return ident;
    return IntToStr(value);
}

void TColorProperty::GetValues(const std::function<void(const String&)>& proc)
{
    // The names come from the identifiers registered for this very type, so the list depends on
    // that registration.
    for (const String& name : FindIntegerIdents(GetPropInfo()->PropType))
        proc(name);
}

void TColorProperty::SetValue(const String& value)
{
    NativeInt color = 0;
    // A name is tried first. Text that is no known name goes to the integer editor, which parses
    // the number and checks its range, so the decimal form shown by GetValue can be entered again.
    if (const TIdentToInt toInt = FindIdentToInt(GetPropInfo()->PropType); toInt && toInt(value, color))
        SetOrdValue(color);
    else
        TIntegerProperty::SetValue(value);
}

PUBLISHED_TABLE(TEnumProperty)
TEnumProperty::~TEnumProperty() = default;

TPropertyAttributes TEnumProperty::GetAttributes()
{
    return {paMultiSelect, paValueList, paSortList, paRevertable};
}

// A value outside the names (a corrupt stream, a cast) shows as its number rather than failing.
String TEnumProperty::GetValue()
{
    const NativeInt v = GetOrdValue();
    const auto& names = GetPropInfo()->PropType->EnumNames;
    // The ordinal is the index into the names. With three names, 2 shows the last of them, while 3
    // and -1 show as "3" and "-1".
    return v >= 0 && static_cast<std::size_t>(v) < names.size() ? names[static_cast<std::size_t>(v)]
                                                                : IntToStr(v);
}

void TEnumProperty::GetValues(const std::function<void(const String&)>& proc)
{
    // Names are passed in ordinal order; paSortList among the attributes leaves sorting to whoever
    // shows the list.
    for (const TName& name : GetPropInfo()->PropType->EnumNames)
        proc(name);
}

void TEnumProperty::SetValue(const String& value)
{
    const int v = GetEnumValue(GetPropInfo()->PropType, value);
    // A negative result means that the name is not in the type. Throwing here leaves all
    // components as they were.
    if (v < 0)
        throw EPropertyError(u"Invalid property value '" + value + u"' for " + GetPropInfo()->PropType->Name);
    SetOrdValue(v);
}

PUBLISHED_TABLE(TBoolProperty)
TBoolProperty::~TBoolProperty() = default;

TPropertyAttributes TBoolProperty::GetAttributes()
{
    // Unlike TEnumProperty this has no paSortList, as the two values have a fixed order.
    return {paMultiSelect, paValueList, paRevertable};
}

String TBoolProperty::GetValue()
{
    // Any ordinal other than zero counts as True, not only 1.
    return GetOrdValue() ? u"True" : u"False";
}

void TBoolProperty::GetValues(const std::function<void(const String&)>& proc)
{
    proc(u"False");
    proc(u"True");
}

void TBoolProperty::SetValue(const String& value)
{
    // Case is ignored on input, and the stored ordinal is exactly 1 or 0. Other text, including
    // "1" and the empty string, is refused.
    const String v = LowerCase(value);
    if (v == u"true")
        SetOrdValue(1);
    else if (v == u"false")
        SetOrdValue(0);
    else
        throw EPropertyError(u"Invalid property value '" + value + u"' for Boolean");
}
