// The package's lifecycle in this process beside loading and unloading the same modules alone.
#include "BenchNames.hpp"
#include "Lifecycle.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::string PackageFile()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zarnplenvo_121DU.bpl").string();
}

void Lifecycle(benchmark::State& state)
{
    const std::string package = PackageFile();
    for (auto _ : state)
        RunPackageLifecycle(package);
}

void Floor(benchmark::State& state)
{
    const std::vector<std::string> files = PackageModuleFiles(PackageFile());
    for (auto _ : state)
        LoadAndUnloadModules(files);
}

} // namespace

int main(int argc, char** argv)
{
    HoldClassLibrary(PackageFile());
    const std::string figure = "package lifecycle, native";
    benchmark::RegisterBenchmark(FigureName(figure, RoleOurs).c_str(), Lifecycle)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(FigureName(figure, "load and unload only").c_str(), Floor)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
