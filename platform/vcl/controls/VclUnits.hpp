// The units of the class library package.
#pragma once

#include "SysInit.hpp"
#include "VclApi.hpp"

DECLARE_UNIT(VCL_API, Graphics)
DECLARE_UNIT(VCL_API, Controls)
DECLARE_UNIT(VCL_API, StdCtrls)
DECLARE_UNIT(VCL_API, Buttons)
DECLARE_UNIT(VCL_API, ExtCtrls)
DECLARE_UNIT(VCL_API, Forms)
DECLARE_UNIT(VCL_API, Dialogs)
