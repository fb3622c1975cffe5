// The run-time library of the experiment: it carries libstdc++ and libgcc's unwinder.
#include <stdexcept>

extern "C" __declspec(dllexport) void RuntimeRaise()
{
    throw std::runtime_error("from the run-time");
}
