// Makes faulty_imports need the runtime package that it does not require: a call of it when the
// module starts, so that the loader maps the runtime package, and its library, along with it.
#include "FaultyLinked.hpp"

namespace {
[[maybe_unused]] const int RuntimeValue = FaultyRuntimeValue();
}
