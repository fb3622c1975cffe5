/*
 * Defines the four units that make up the chart math package.
 */
#include "ZarnQuantUnits.hpp"

DEFINE_UNIT(QuantMatrix)
DEFINE_UNIT(QuantStats)
DEFINE_UNIT(QuantInterp)
DEFINE_UNIT(QuantSpectrum)
