// The units of the "xmlrtl270.bpl" package.
#pragma once

#include "SysInit.hpp"

#include "XmlRtlExports.hpp"

DECLARE_UNIT(XMLRTL_API, XMLIntf)
DECLARE_UNIT(XMLRTL_API, XMLDoc)
