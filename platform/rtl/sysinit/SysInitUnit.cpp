// The start-up unit linked into every package: its unit procedures, the debugger-support symbols,
// and in the native build the library entry that the OS loader would otherwise call.
#include "SysInit.hpp"
#include "WinApi.hpp"

namespace units::SysInit {
namespace {
int InitCount = 0;
}
void initialization()
{
    UnitEnter(InitCount, u"SysInit");
}
void Finalization()
{
    UnitLeave(InitCount, u"SysInit");
}
} // namespace units::SysInit

extern "C" {
// Debugger support: the debugger finds the wrapper through its address; the module never calls it.
void dbk_fcall_wrapper() {}
void* dbkFCallWrapperAddr = reinterpret_cast<void*>(&dbk_fcall_wrapper);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

#if defined(_WIN32)
// The module's start-up is the platform's own, not the C runtime's DLL start-up: no thread-local
// storage and its callbacks, no lock, no constructor table (the package has no static constructor).
// What the language needs of it at load is two steps of its run-time: the pseudo-relocations
// (addresses of the C++ run-time's data, such as the vtables behind type_info objects, that the
// linker could not fix) and, for DWARF-2 unwinding, registering the module's unwind tables.
extern "C" void _pei386_runtime_relocator();
extern "C" void __gcc_register_frame();

namespace {
// The module's exit list: destructors of function-local statics and the unwind tables'
// deregistration, run at process detach, last registered first. Registrations come from the
// module's own code, a known few; one beyond the room is refused and that object stays.
constexpr int ExitListSize = 64;
void (*ExitList[ExitListSize])();
int ExitCount = 0;

void RunExitList()
{
    while (ExitCount > 0)
        ExitList[--ExitCount]();
}
} // namespace

extern "C" int atexit(void (*exitFunction)())
{
    if (ExitCount == ExitListSize)
        return -1;
    ExitList[ExitCount++] = exitFunction;
    return 0;
}
#endif

// The package entry: registers the module through DllMain; reports success, all 32 bits set, for
// every notification.
extern "C" BOOL WINAPI BplEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
#if defined(_WIN32)
    if (reason == DLL_PROCESS_ATTACH) {
        _pei386_runtime_relocator();
        __gcc_register_frame();
    }
#endif
    DllMain(instance, reason, reserved);
#if defined(_WIN32)
    if (reason == DLL_PROCESS_DETACH)
        RunExitList();
#endif
    return static_cast<BOOL>(-1);
}

#if !defined(_WIN32)
#include <dlfcn.h>

namespace {
HINSTANCE Self = nullptr;

HINSTANCE OwnHandle()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&BplEntry), &info);
    void* h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h); // NOLOAD added a reference; the module stays loaded
    return h;
}

__attribute__((constructor)) void ProcessAttach()
{
    Self = OwnHandle();
    BplEntry(Self, DLL_PROCESS_ATTACH, nullptr);
}
__attribute__((destructor)) void ProcessDetach()
{
    BplEntry(Self, DLL_PROCESS_DETACH, nullptr);
}
} // namespace
#endif
