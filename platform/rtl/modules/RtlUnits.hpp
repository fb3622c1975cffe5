// The units of the run-time library package.
#pragma once

#include "SysInit.hpp"

DECLARE_UNIT(RTL_API, System)
DECLARE_UNIT(RTL_API, SysUtils)
DECLARE_UNIT(RTL_API, TypInfo)
DECLARE_UNIT(RTL_API, Classes)
