// The units of the "vclimg270.bpl" package.
#pragma once

#include "SysInit.hpp"

#if defined(VCLIMG_BUILD)
#define VCLIMG_API BPL_EXPORT
#else
#define VCLIMG_API BPL_IMPORT
#endif

DECLARE_UNIT(VCLIMG_API, PngImage)
DECLARE_UNIT(VCLIMG_API, Jpeg)
DECLARE_UNIT(VCLIMG_API, GIFImg)
