// Identifiers for integer values of named integer types (colours, character sets): the form reader
// accepts them where such a property takes an integer, and the form writer prefers them.
#pragma once

#include "System.hpp"

#include <functional>
#include <vector>

using TIdentToInt = std::function<bool(const String& ident, NativeInt& value)>;
using TIntToIdent = std::function<bool(NativeInt value, String& ident)>;

// Keyed by the type's name (case-insensitive), so that a type registered by one module is found for
// the same type seen through another. Registering again replaces the earlier pair.
// `idents` are the type's identifiers in the order a list offers them (the designer's value list).
RTL_API void RegisterIntegerConsts(PTypeInfo integerType, TIdentToInt identToInt, TIntToIdent intToIdent,
                                   std::vector<String> idents = {});
// Modules that registered conversions remove them before they unload.
RTL_API void UnregisterIntegerConsts(PTypeInfo integerType);
// The registered conversions, or empty functions.
RTL_API TIdentToInt FindIdentToInt(PTypeInfo integerType);
RTL_API TIntToIdent FindIntToIdent(PTypeInfo integerType);
RTL_API std::vector<String> FindIntegerIdents(PTypeInfo integerType);

// A table of named constants for the conversions above.
struct TIdentMapEntry
{
    NativeInt Value;
    String Name;
};
// Case-insensitive name lookup.
RTL_API bool IdentToInt(const String& ident, NativeInt& value, const std::vector<TIdentMapEntry>& map);
// The first entry of the value.
RTL_API bool IntToIdent(NativeInt value, String& ident, const std::vector<TIdentMapEntry>& map);
