// The units of the chart math package.
#pragma once

#include "ChartApi.hpp"
#include "SysInit.hpp"

DECLARE_UNIT(QUANT_API, QuantMatrix)
DECLARE_UNIT(QUANT_API, QuantStats)
DECLARE_UNIT(QUANT_API, QuantInterp)
DECLARE_UNIT(QUANT_API, QuantSpectrum)
