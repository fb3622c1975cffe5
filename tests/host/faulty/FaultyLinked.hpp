// Modules that a faulty test package needs without requiring them: the loader maps them along with
// it. faulty_imports calls the runtime package faulty_runtime270, which calls the library
// faulty_library (a module that is no package).
#pragma once

#include "FaultyLibraryExports.hpp"
#include "FaultyRuntimeExports.hpp"

extern "C" {
FAULTY_LIBRARY_API int FaultyLibraryValue();
FAULTY_RUNTIME_API int FaultyRuntimeValue();
}
