// The units of the "vclactnband270.bpl" package.
#pragma once

#include "SysInit.hpp"

#include "VclActnBandExports.hpp"

DECLARE_UNIT(VCLACTNBAND_API, ActnMan)
DECLARE_UNIT(VCLACTNBAND_API, ActnCtrls)
DECLARE_UNIT(VCLACTNBAND_API, ActnMenus)
