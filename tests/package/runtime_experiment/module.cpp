// A module linked without the toolchain's C++ libraries: it takes them from the run-time library.
#include <stdexcept>
#include <string>

namespace {
struct TCounter
{
    int* Count;
    ~TCounter() { ++*Count; }
};
} // namespace

extern "C" __declspec(dllexport) void ModuleRaise()
{
    throw std::logic_error(std::string("from the module"));
}

extern "C" __declspec(dllexport) int ModuleCatch(void (*call)())
{
    try {
        call();
    } catch (const std::exception& e) {
        return std::string(e.what()) == "from the program" ? 1 : 2;
    }
    return 0;
}

extern "C" __declspec(dllexport) void ModuleCallThrough(void (*call)(), int* cleanups)
{
    TCounter counter{cleanups};
    call();
}
