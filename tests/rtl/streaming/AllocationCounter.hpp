// Counts what operator new hands out, for tests that bound a reader's memory without timing it.
// The program replaces the global operator new and delete, which the modules it loads share where
// the loader binds their calls to the program's (ELF); CountsModuleAllocations tells. (A PE module
// keeps its own, so that a block would be freed by the other's delete: no Windows build.)
#pragma once

#include <cstddef>

namespace AllocationCounter {

// From now on, the most bytes held at once above what is held now; an allocation that would hold
// more than `ceiling` bytes above it fails with std::bad_alloc, so that a reader that would take
// far more fails at once.
void Start(std::size_t ceiling);
// The most bytes held at once since Start; counting stops.
std::size_t Stop();
// Whether an allocation made inside the run-time library module is counted.
bool CountsModuleAllocations();

} // namespace AllocationCounter
