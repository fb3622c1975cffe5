// Export macro of the designer interface module.
#pragma once

#include "System.hpp"

#include "DesignIdeExports.hpp"
