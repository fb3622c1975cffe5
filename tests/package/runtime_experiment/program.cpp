// Throws and catches across the module and the run-time library, both ways and through the module.
#include <cstdio>
#include <stdexcept>
#include <string>

extern "C" __declspec(dllimport) void ModuleRaise();
extern "C" __declspec(dllimport) int ModuleCatch(void (*call)());
extern "C" __declspec(dllimport) void ModuleCallThrough(void (*call)(), int* cleanups);
extern "C" __declspec(dllimport) void RuntimeRaise();

namespace {
// Handed to the module as a callback, so the exception starts in the program's own code.
void Raise()
{
    throw std::runtime_error("from the program");
}
} // namespace

int main()
{
    int passed = 0;
    try {
        ModuleRaise();
    } catch (const std::logic_error& e) {
        // The point counts only if both the type and the message survive the crossing.
        passed += std::string(e.what()) == "from the module";
    }
    try {
        RuntimeRaise();
    } catch (const std::exception& e) {
        passed += std::string(e.what()) == "from the run-time";
    }
    // 1 means caught with the right message; 2 is another message and 0 no exception.
    passed += ModuleCatch(&Raise) == 1;
    int cleanups = 0;
    try {
        ModuleCallThrough(&Raise, &cleanups);
    } catch (const std::runtime_error&) {
        // Needs the exception to arrive here and the module frame's destructor to have run exactly
        // once.
        passed += cleanups == 1;
    }
    std::printf("%d of 4 passed\n", passed);
    return passed == 4 ? 0 : 1;
}
