// The start-up unit linked into every package: its unit procedures, the debugger-support symbols,
// and in the native build the library entry that the OS loader would otherwise call.
#include "SysInit.hpp"
#include "WinApi.hpp"

namespace units::SysInit {
namespace {
int InitCount = 0;
}
void initialization() { UnitEnter(InitCount, u"SysInit"); }
void Finalization() { UnitLeave(InitCount, u"SysInit"); }
} // namespace units::SysInit

extern "C" {
// Debugger support: the debugger finds the wrapper through its address; the module never calls it.
void dbk_fcall_wrapper() {}
void* dbkFCallWrapperAddr = reinterpret_cast<void*>(&dbk_fcall_wrapper);
}

#if !defined(_WIN32)
#include <dlfcn.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return DllMain(instance, reason, reserved);
}

namespace {
HINSTANCE Self = nullptr;

HINSTANCE OwnHandle()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&DllMainCRTStartup), &info);
    void* h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h); // NOLOAD added a reference; the module stays loaded
    return h;
}

__attribute__((constructor)) void ProcessAttach()
{
    Self = OwnHandle();
    DllMainCRTStartup(Self, DLL_PROCESS_ATTACH, nullptr);
}
__attribute__((destructor)) void ProcessDetach() { DllMainCRTStartup(Self, DLL_PROCESS_DETACH, nullptr); }
} // namespace
#endif
