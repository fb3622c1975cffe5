// Export macros of the chart runtime modules.
#pragma once

#include "System.hpp"

#if defined(ZARNPLENVO_RT_BUILD)
#define CHART_API BPL_EXPORT
#else
#define CHART_API BPL_IMPORT
#endif

#if defined(ZARNKERNVO_RT_BUILD)
#define KERN_API BPL_EXPORT
#else
#define KERN_API BPL_IMPORT
#endif

#if defined(ZARNQUANTVO_RT_BUILD)
#define QUANT_API BPL_EXPORT
#else
#define QUANT_API BPL_IMPORT
#endif
