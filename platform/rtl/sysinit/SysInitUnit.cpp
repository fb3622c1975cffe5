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

// The package entry: the C runtime's start-up runs the package's DllMain; the entry reports success,
// all 32 bits set, for every notification.
#if defined(_WIN32)
extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);
#else
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
#endif

extern "C" BOOL WINAPI BplEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
#if defined(_WIN32)
    DllMainCRTStartup(instance, reason, reserved);
#else
    DllMain(instance, reason, reserved);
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
