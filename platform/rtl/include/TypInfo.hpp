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

// Builds the type information of an enumeration; a module defines TypeInfoOf<Enum>() with it.
RTL_API TTypeInfo MakeEnumTypeInfo(const String& name, std::vector<String> names);
RTL_API TTypeInfo MakeSetTypeInfo(const String& name, PTypeInfo element);
