// The package's lifecycle beside loading and unloading the same modules alone, for the Windows build
// run under Wine (WineTimer.hpp: timed as Google Benchmark times, in its JSON form).
#include "BenchNames.hpp"
#include "Lifecycle.hpp"
#include "SysUtils.hpp"
#include "WineTimer.hpp"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string PackageFile()
{
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring path(buf, n);
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"zarnplenvo_121DU.bpl";
    std::string narrow;
    for (wchar_t c : path)
        narrow += static_cast<char>(c); // the build folder's path is ASCII
    return narrow;
}

} // namespace

int main(int argc, char** argv)
{
    const TTimerOptions options = ReadTimerOptions(argc, argv, TTimerOptions{10, 0.2, 5});
    try {
        const std::string package = PackageFile();
        HoldClassLibrary(package);
        const std::vector<std::string> files = PackageModuleFiles(package);
        const std::string figure = sizeof(void*) == 8 ? "package lifecycle, under Wine (win64)"
                                                      : "package lifecycle, under Wine (win32)";
        std::vector<TTimedCase> cases = {
            {FigureName(figure, RoleOurs), [&] { RunPackageLifecycle(package); }},
            {FigureName(figure, "load and unload only"), [&] { LoadAndUnloadModules(files); }}};
        RunTimedCases(cases, options, "LifecycleTimer");
    } catch (const Exception& e) {
        std::fprintf(stderr, "lifecycle timer: %s\n", UTF8Encode(e.Message).c_str());
        return 1;
    }
    return 0;
}
