// The units of the "vclx270.bpl" package.
#pragma once

#include "SysInit.hpp"

#include "VclxExports.hpp"

DECLARE_UNIT(VCLX_API, ExtDlgs)
DECLARE_UNIT(VCLX_API, Mask)
DECLARE_UNIT(VCLX_API, CheckLst)
