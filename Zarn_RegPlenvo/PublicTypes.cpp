/*
 * Defines the unit's one-entry type table, pointing at the dialog class's record.
 */
#include "BakBMPEditor.hpp"
#include "Zarn_RegPlenvo.hpp"

namespace Zarn_RegPlenvo {
const PTypeInfo PublicTypes[PublicTypeCount] = {&TdvBakBMPEditor::TypeRecord};
} // namespace Zarn_RegPlenvo
