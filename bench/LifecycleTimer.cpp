// The package's lifecycle beside loading and unloading the same modules alone, for the Windows build
// run under Wine, where no Google Benchmark library is at hand. It times as that library does
// (repetitions of enough iterations to last a while, the two measurements interleaved) and writes its
// results in that library's JSON form, one entry per repetition, for the same report.
#include "BenchNames.hpp"
#include "Lifecycle.hpp"
#include "SysUtils.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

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

// Nanoseconds per call, over `iterations` calls.
double Time(const std::function<void()>& work, long iterations)
{
    const auto start = TClock::now();
    for (long i = 0; i < iterations; ++i)
        work();
    return std::chrono::duration<double, std::nano>(TClock::now() - start).count() / double(iterations);
}

// As many iterations as last about `seconds`.
long Calibrate(const std::function<void()>& work, double seconds)
{
    long n = 1;
    for (;;) {
        const double total = Time(work, n) * double(n) / 1e9;
        if (total >= seconds / 10 || n >= (1L << 20))
            return std::max(1L, static_cast<long>(double(n) * seconds / std::max(total, 1e-9)));
        n *= 10;
    }
}

} // namespace

int main(int argc, char** argv)
{
    int repetitions = 10;
    double minTime = 0.2;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_repetitions=", 0) == 0)
            repetitions = std::atoi(a.c_str() + a.find('=') + 1);
        else if (a.rfind("--benchmark_min_time=", 0) == 0)
            minTime = std::atof(a.c_str() + a.find('=') + 1);
    }
    try {
        const std::string package = PackageFile();
        HoldClassLibrary(package);
        const std::vector<std::string> files = PackageModuleFiles(package);
        const std::string figure = sizeof(void*) == 8 ? "package lifecycle, under Wine (win64)"
                                                      : "package lifecycle, under Wine (win32)";
        struct TCase
        {
            std::string Name;
            std::function<void()> Work;
            long Iterations = 0;
        };
        TCase cases[] = {{FigureName(figure, RoleOurs), [&] { RunPackageLifecycle(package); }},
                         {FigureName(figure, "load and unload only"), [&] { LoadAndUnloadModules(files); }}};
        for (TCase& c : cases) {
            Time(c.Work, 5); // warm up
            c.Iterations = Calibrate(c.Work, minTime);
        }
        std::printf("{\n  \"context\": {\"library\": \"LifecycleTimer\"},\n  \"benchmarks\": [\n");
        bool first = true;
        for (int r = 0; r < repetitions; ++r)
            for (TCase& c : cases) {
                const double ns = Time(c.Work, c.Iterations);
                std::printf("%s    {\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", "
                            "\"repetition_index\": %d, \"iterations\": %ld, \"real_time\": %.3f, "
                            "\"time_unit\": \"ns\"}",
                            first ? "" : ",\n", c.Name.c_str(), c.Name.c_str(), r, c.Iterations, ns);
                first = false;
            }
        std::printf("\n  ]\n}\n");
    } catch (const Exception& e) {
        std::fprintf(stderr, "lifecycle timer: %s\n", UTF8Encode(e.Message).c_str());
        return 1;
    }
    return 0;
}
