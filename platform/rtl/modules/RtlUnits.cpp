/*
 * Defines the library units' counted initialization and finalization.
 */
#include "RtlUnits.hpp"

// Each unit keeps its own counter, from 0.
DEFINE_UNIT(System)
DEFINE_UNIT(SysUtils)
DEFINE_UNIT(TypInfo)
DEFINE_UNIT(Classes)
