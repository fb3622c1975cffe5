// The units of the chart base package.
#pragma once

#include "ChartApi.hpp"
#include "SysInit.hpp"

DECLARE_UNIT(KERN_API, KernTypes)
DECLARE_UNIT(KERN_API, KernColors)
DECLARE_UNIT(KERN_API, KernGeometry)
DECLARE_UNIT(KERN_API, KernFill)
DECLARE_UNIT(KERN_API, KernText)
