/*
 * Defines the fill enumeration's runtime names, in value order, and five units.
 */
#include "ZarnKern.hpp"

#include "TypInfo.hpp"
#include "ZarnKernUnits.hpp"

DEFINE_ENUM_TYPE_INFO(TBkgFill, u"bfSimple", u"bfStretch", u"bfTile")

DEFINE_UNIT(KernTypes)
DEFINE_UNIT(KernColors)
DEFINE_UNIT(KernGeometry)
DEFINE_UNIT(KernFill)
DEFINE_UNIT(KernText)
