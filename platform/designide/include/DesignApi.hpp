// Export macro of the designer interface module.
#pragma once

#include "System.hpp"

#if defined(DESIGNIDE_STATIC)
#define DESIGNIDE_API
#elif defined(DESIGNIDE_BUILD)
#define DESIGNIDE_API BPL_EXPORT
#else
#define DESIGNIDE_API BPL_IMPORT
#endif
