// Reading and writing published properties through their type information.
#pragma once

#include "SysUtils.hpp"

RTL_API PPropInfo GetPropInfo(const TObject* instance, const String& name);
// Published properties of the instance's class, ancestors' first.
RTL_API std::vector<PPropInfo> GetPropList(const TObject* instance);

RTL_API NativeInt GetOrdProp(const TObject* instance, PPropInfo prop);
RTL_API void SetOrdProp(TObject* instance, PPropInfo prop, NativeInt value);
RTL_API String GetStrProp(const TObject* instance, PPropInfo prop);
RTL_API void SetStrProp(TObject* instance, PPropInfo prop, const String& value);
RTL_API double GetFloatProp(const TObject* instance, PPropInfo prop);
RTL_API void SetFloatProp(TObject* instance, PPropInfo prop, double value);
RTL_API TObject* GetObjectProp(const TObject* instance, PPropInfo prop);
RTL_API TNotifyEvent GetMethodProp(const TObject* instance, PPropInfo prop);
RTL_API void SetMethodProp(TObject* instance, PPropInfo prop, const TNotifyEvent& value);

RTL_API bool IsOrdinalKind(TTypeKind kind);
RTL_API bool IsStringKind(TTypeKind kind);
// The name of an enumeration value; raises EConvertError when out of range.
RTL_API String GetEnumName(PTypeInfo type, int value);
// The ordinal of an enumeration value name (case-insensitive), or -1.
RTL_API int GetEnumValue(PTypeInfo type, const String& name);
RTL_API String TypeKindName(TTypeKind kind);

// Builders of type information; a module defines TypeInfoOf<T>() with one of them, through the
// macros below. MakeTypeInfo is for a type that has only a kind, a name and (an ordinal) a range.
constexpr TTypeInfo MakeTypeInfo(TTypeKind kind, const char16_t* name, int minValue = 0, int maxValue = 0)
{
    return {kind, name, {}, nullptr, nullptr, minValue, maxValue};
}
template <std::size_t N> constexpr TTypeInfo MakeEnumTypeInfo(const char16_t* name, const TName (&names)[N])
{
    return {TTypeKind::tkEnumeration, name, {names, N}, nullptr, nullptr, 0, static_cast<int>(N) - 1};
}
inline TTypeInfo MakeSetTypeInfo(const char16_t* name, PTypeInfo element)
{
    return {TTypeKind::tkSet, name, {}, element, nullptr, 0, 0};
}

// Defines TypeInfoOf<Type>() as the type information that the expression after Type builds, built
// once: DEFINE_TYPE_INFO(TColor, MakeTypeInfo(TTypeKind::tkInteger, u"TColor", INT32_MIN, INT32_MAX)).
#define DEFINE_TYPE_INFO(Type, ...)                                                                          \
    template <> PTypeInfo TypeInfoOf<Type>()                                                                 \
    {                                                                                                        \
        static const TTypeInfo info = __VA_ARGS__;                                                           \
        return &info;                                                                                        \
    }
// An enumeration from its value names in order, a constant record with its name table:
// DEFINE_ENUM_TYPE_INFO(TBevelStyle, u"bsLowered", u"bsRaised") names it as its C++ type.
#define DEFINE_ENUM_TYPE_INFO_NAMED(Enum, Name, ...)                                                         \
    template <> PTypeInfo TypeInfoOf<Enum>()                                                                 \
    {                                                                                                        \
        static constexpr TName names[] = {__VA_ARGS__};                                                      \
        static constexpr TTypeInfo info = MakeEnumTypeInfo(Name, names);                                     \
        return &info;                                                                                        \
    }
#define DEFINE_ENUM_TYPE_INFO(Enum, ...) DEFINE_ENUM_TYPE_INFO_NAMED(Enum, u"" #Enum, __VA_ARGS__)
// A set of an enumeration, named as its C++ type.
#define DEFINE_SET_TYPE_INFO(Set, Element)                                                                   \
    DEFINE_TYPE_INFO(Set, MakeSetTypeInfo(u"" #Set, TypeInfoOf<Element>()))
