// A runtime package that a package needs without requiring it, and that needs a library.
#include "FaultyLinked.hpp"

extern "C" int FaultyRuntimeValue()
{
    return FaultyLibraryValue() + 1;
}
