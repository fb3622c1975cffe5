/*
 * Defines the units ActnMan, ActnCtrls and ActnMenus that the header declares.
 */
#include "VclActnBandUnits.hpp"

DEFINE_UNIT(ActnMan)
DEFINE_UNIT(ActnCtrls)
DEFINE_UNIT(ActnMenus)
