// The text form writer's layout of one property and of one object, which the in-place update
// writes with.
#pragma once

#include "FormTextFile.hpp"

// One property as the writer lays it out at `level` (two spaces each), with its line ends.
String PropertyText(const TFormProperty& property, int level, const TFormTextLayout& layout);
// One object with its properties and children as the writer lays it out at `level`, with its
// line ends.
String ObjectText(const TFormObject& object, int level, const TFormTextLayout& layout);
