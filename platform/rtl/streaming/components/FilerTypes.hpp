// What the component reader and writer share about the types of published properties.
#pragma once

#include "TypInfo.hpp"

// Booleans stream as the identifiers True and False: the language's bool, and an enumeration a
// package names Boolean.
inline bool IsBooleanType(PTypeInfo type)
{
    return type == TypeInfoOf<bool>() || SameText(type->Name, u"Boolean");
}
