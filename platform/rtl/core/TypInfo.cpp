// Published property access through type information.
#include "TypInfo.hpp"

#include <utility>

namespace {
// Shared failure path of the property functions below. It never returns, so callers need nothing
// after it. `what` completes the sentence "cannot be ...", and `instance` must not be null because
// its class name goes into the message.
[[noreturn]] void NoAccessor(const TObject* instance, PPropInfo prop, const char16_t* what)
{
    throw EPropertyError(u"Property " + prop->Name + u" of " + instance->ClassName() + u" cannot be " + what);
}

// Calls the property's accessor with `args`; raises EPropertyError, saying what could not be done,
// when the property has none.
template <class Accessor, class... Args>
auto Access(const TObject* instance, PPropInfo prop, Accessor TPropInfo::*accessor, const char16_t* what,
            Args&&... args)
{
    // The member pointer picks which accessor of `prop` to use, so one template serves readers and
    // writers of each value type. `prop` is dereferenced unchecked.
    const Accessor& call = prop->*accessor;
    if (!call)
        NoAccessor(instance, prop, what);
    return call(std::forward<Args>(args)...);
}
} // namespace

PPropInfo GetPropInfo(const TObject* instance, const String& name)
{
    // A null instance yields nullptr, a result that must be tested before it goes to the getters
    // and setters below.
    return instance ? instance->ClassType()->FindProperty(name) : nullptr;
}

std::vector<PPropInfo> GetPropList(const TObject* instance)
{
    // Unlike GetPropInfo, this needs a non-null instance.
    return instance->ClassType()->AllProperties();
}

NativeInt GetOrdProp(const TObject* instance, PPropInfo prop)
{
    // `instance` is passed twice: first for the error message, then as the accessor's own
    // argument.
    return Access(instance, prop, &TPropInfo::GetOrd, u"read as an ordinal", instance);
}

void SetOrdProp(TObject* instance, PPropInfo prop, NativeInt value)
{
    Access(instance, prop, &TPropInfo::SetOrd, u"written as an ordinal", instance, value);
}

String GetStrProp(const TObject* instance, PPropInfo prop)
{
    return Access(instance, prop, &TPropInfo::GetStr, u"read as a string", instance);
}

void SetStrProp(TObject* instance, PPropInfo prop, const String& value)
{
    Access(instance, prop, &TPropInfo::SetStr, u"written as a string", instance, value);
}

double GetFloatProp(const TObject* instance, PPropInfo prop)
{
    return Access(instance, prop, &TPropInfo::GetFloat, u"read as a number", instance);
}

void SetFloatProp(TObject* instance, PPropInfo prop, double value)
{
    Access(instance, prop, &TPropInfo::SetFloat, u"written as a number", instance, value);
}

TObject* GetObjectProp(const TObject* instance, PPropInfo prop)
{
    // The kind is checked first because an integer property can also have an ordinal accessor, and
    // its number would otherwise be cast to a pointer.
    if (prop->PropType->Kind != TTypeKind::tkClass)
        NoAccessor(instance, prop, u"read as an object");
    // The object reference travels as an ordinal, so a missing GetOrd raises the "read as an
    // ordinal" message.
    return reinterpret_cast<TObject*>(GetOrdProp(instance, prop));
}

TNotifyEvent GetMethodProp(const TObject* instance, PPropInfo prop)
{
    return Access(instance, prop, &TPropInfo::GetMethod, u"read as an event", instance);
}

void SetMethodProp(TObject* instance, PPropInfo prop, const TNotifyEvent& value)
{
    Access(instance, prop, &TPropInfo::SetMethod, u"written as an event", instance, value);
}

bool IsOrdinalKind(TTypeKind kind)
{
    switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkWChar:
    case TTypeKind::tkInt64:
    // Classes count as ordinals here, in line with GetObjectProp, which reads the reference
    // through GetOrdProp.
    case TTypeKind::tkClass:
        return true;
    default:
        return false;
    }
}

bool IsStringKind(TTypeKind kind)
{
    return kind == TTypeKind::tkString || kind == TTypeKind::tkLString || kind == TTypeKind::tkWString ||
           kind == TTypeKind::tkUString;
}

String GetEnumName(PTypeInfo type, int value)
{
    // With two names, 0 and 1 pass while -1 and 2 raise. A type that is no enumeration raises the
    // same error.
    if (type->Kind != TTypeKind::tkEnumeration || value < 0 ||
        static_cast<std::size_t>(value) >= type->EnumNames.size())
        throw EConvertError(u"Value " + IntToStr(value) + u" is out of range for type " + type->Name);
    return type->EnumNames[static_cast<std::size_t>(value)];
}

int GetEnumValue(PTypeInfo type, const String& name)
{
    if (type->Kind != TTypeKind::tkEnumeration)
        return -1;
    const String key = LowerCase(name);
    // The index is the ordinal, so "BSRAISED" against bsLowered, bsRaised gives 1. The first match
    // wins.
    for (std::size_t i = 0; i < type->EnumNames.size(); ++i)
        if (LowerCase(type->EnumNames[i]) == key)
            return static_cast<int>(i);
    return -1;
}

String TypeKindName(TTypeKind kind)
{
    // Indexed by the numeric kind, so the names must keep the order of TTypeKind's values.
    static const char16_t* const names[] = {
        u"tkUnknown", u"tkInteger",   u"tkChar",  u"tkEnumeration", u"tkFloat",   u"tkString",  u"tkSet",
        u"tkClass",   u"tkMethod",    u"tkWChar", u"tkLString",     u"tkWString", u"tkVariant", u"tkArray",
        u"tkRecord",  u"tkInterface", u"tkInt64", u"tkDynArray",    u"tkUString"};
    const auto i = static_cast<std::size_t>(kind);
    // The 19 names cover 0 to 18; a larger value falls back to tkUnknown instead of reading past
    // the table.
    return i < sizeof names / sizeof names[0] ? String(names[i]) : String(u"tkUnknown");
}
