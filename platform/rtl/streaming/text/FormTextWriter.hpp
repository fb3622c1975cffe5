// The text form writer's layout of one property, which the in-place update writes with.
#pragma once

#include "FormTextFile.hpp"

// One property as the writer lays it out at `level` (two spaces each), with its line ends.
String PropertyText(const TFormProperty& property, int level, const TFormTextLayout& layout);
