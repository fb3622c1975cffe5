#include "ZarnKern.hpp"

#include "TypInfo.hpp"
#include "ZarnKernUnits.hpp"

template <> PTypeInfo TypeInfoOf<TBkgFill>()
{
    static const TTypeInfo info = MakeEnumTypeInfo(u"TBkgFill", {u"bfSimple", u"bfStretch", u"bfTile"});
    return &info;
}

DEFINE_UNIT(KernTypes)
DEFINE_UNIT(KernColors)
DEFINE_UNIT(KernGeometry)
DEFINE_UNIT(KernFill)
DEFINE_UNIT(KernText)
