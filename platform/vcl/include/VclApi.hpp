// Export macro of the class library module.
#pragma once

#include "System.hpp"

#if defined(VCL_STATIC)
#define VCL_API
#elif defined(VCL_BUILD)
#define VCL_API BPL_EXPORT
#else
#define VCL_API BPL_IMPORT
#endif
