// Export macro of the class library module.
#pragma once

#include "System.hpp"

#include "VclExports.hpp"
