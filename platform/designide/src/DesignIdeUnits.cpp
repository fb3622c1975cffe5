/*
 * Defines the DesignIntf and DesignEditors units through the DEFINE_UNIT macro.
 */
#include "DesignIdeUnits.hpp"

DEFINE_UNIT(DesignIntf)
DEFINE_UNIT(DesignEditors)
