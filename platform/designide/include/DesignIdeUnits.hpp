// The units of the designer interface package.
#pragma once

#include "DesignApi.hpp"
#include "SysInit.hpp"

DECLARE_UNIT(DESIGNIDE_API, DesignIntf)
DECLARE_UNIT(DESIGNIDE_API, DesignEditors)
