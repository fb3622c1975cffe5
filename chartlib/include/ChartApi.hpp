// Export macros of the chart runtime modules.
#pragma once

#include "System.hpp"

#include "ZarnChartExports.hpp"
#include "ZarnKernExports.hpp"
#include "ZarnQuantExports.hpp"
