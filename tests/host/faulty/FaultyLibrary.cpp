// A library that a runtime package needs: a module without package information.
#include "FaultyLinked.hpp"

extern "C" int FaultyLibraryValue()
{
    return 27;
}
