#include "BakBMPEditor.hpp"
#include "Zarn_RegPlenvo.hpp"

namespace Zarn_RegPlenvo {
const PTypeInfo* PublicTypes()
{
    static const PTypeInfo types[] = {TypeInfoOf<TdvBakBMPEditor>()};
    return types;
}
int PublicTypeCount()
{
    return 1;
}
} // namespace Zarn_RegPlenvo
