// The units of the "vclimg270.bpl" package.
#pragma once

#include "SysInit.hpp"

#include "VclImgExports.hpp"

DECLARE_UNIT(VCLIMG_API, PngImage)
DECLARE_UNIT(VCLIMG_API, Jpeg)
DECLARE_UNIT(VCLIMG_API, GIFImg)
