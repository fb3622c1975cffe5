// The registration unit: Register, the background bitmap dialog and its property editor.
#pragma once

#include "System.hpp"

extern "C" {
// Puts the chart components on the palette and registers the background image editor.
void ZarnRegPlenvoRegister();
// The unit's initialization and finalization: each steps the unit's counter only.
void ZarnRegPlenvoInitialization();
void ZarnRegPlenvoFinalization();
}

namespace Zarn_RegPlenvo {
// The public classes of the unit, for the type part of the package information table: a constant
// table of the unit's type information records.
constexpr int PublicTypeCount = 1;
extern const PTypeInfo PublicTypes[PublicTypeCount];
} // namespace Zarn_RegPlenvo
