/*
 * Defines the units ExtDlgs, Mask and CheckLst that the header declares.
 */
#include "VclxUnits.hpp"

DEFINE_UNIT(ExtDlgs)
DEFINE_UNIT(Mask)
DEFINE_UNIT(CheckLst)
