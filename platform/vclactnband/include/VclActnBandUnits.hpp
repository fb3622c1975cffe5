// The units of the "vclactnband270.bpl" package.
#pragma once

#include "SysInit.hpp"

#if defined(VCLACTNBAND_BUILD)
#define VCLACTNBAND_API BPL_EXPORT
#else
#define VCLACTNBAND_API BPL_IMPORT
#endif

DECLARE_UNIT(VCLACTNBAND_API, ActnMan)
DECLARE_UNIT(VCLACTNBAND_API, ActnCtrls)
DECLARE_UNIT(VCLACTNBAND_API, ActnMenus)
