#include "Zarn_RegPlenvo.hpp"

namespace Zarn_RegPlenvo {
const PTypeInfo* PublicTypes() { return nullptr; }
int PublicTypeCount() { return 0; }
} // namespace Zarn_RegPlenvo
