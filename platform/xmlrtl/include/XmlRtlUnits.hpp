// The units of the "xmlrtl270.bpl" package.
#pragma once

#include "SysInit.hpp"

#if defined(XMLRTL_BUILD)
#define XMLRTL_API BPL_EXPORT
#else
#define XMLRTL_API BPL_IMPORT
#endif

DECLARE_UNIT(XMLRTL_API, XMLIntf)
DECLARE_UNIT(XMLRTL_API, XMLDoc)
