// The units of the "vclx270.bpl" package.
#pragma once

#include "SysInit.hpp"

#if defined(VCLX_BUILD)
#define VCLX_API BPL_EXPORT
#else
#define VCLX_API BPL_IMPORT
#endif

DECLARE_UNIT(VCLX_API, ExtDlgs)
DECLARE_UNIT(VCLX_API, Mask)
DECLARE_UNIT(VCLX_API, CheckLst)
