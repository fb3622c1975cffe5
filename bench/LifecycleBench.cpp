// The package's lifecycle in this process beside loading and unloading the same modules alone; and
// the instructions of one of each, counted by callgrind in lifecycle_repeat (the count of 21 runs less
// that of 1, over 20), where valgrind is installed. Counts do not depend on the machine's load, so
// each is counted once and every repetition reports it.
#include "BenchFolder.hpp"
#include "BenchNames.hpp"
#include "ChildProcess.hpp"
#include "Lifecycle.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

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

std::string Valgrind()
{
    for (const char* path : {"/usr/bin/valgrind", "/usr/local/bin/valgrind"})
        if (std::filesystem::exists(path))
            return path;
    return {};
}

// callgrind's total of instructions for `lifecycle_repeat ROLE COUNT`.
double CountedInstructions(const std::string& role, int count)
{
    const TBenchFolder folder("bplbench-callgrind");
    const std::string out = (folder.Path / "callgrind.out").string();
    RunChildOk({Valgrind(), "--tool=callgrind", "--callgrind-out-file=" + out,
                SiblingProgram("lifecycle_repeat"), role, std::to_string(count)});
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("summary:", 0) == 0)
            return std::stod(line.substr(8));
    throw std::runtime_error("callgrind wrote no summary");
}

void Instructions(benchmark::State& state, const char* role)
{
    static std::map<std::string, double> counted;
    if (!counted.count(role))
        counted[role] = (CountedInstructions(role, 21) - CountedInstructions(role, 1)) / 20.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(counted[role]);
    state.counters["instructions"] = counted[role];
}

} // namespace

int main(int argc, char** argv)
{
    HoldClassLibrary(PackageFile());
    if (Valgrind().empty() || SiblingProgram("lifecycle_repeat").empty()) {
        std::cerr << "lifecycle_bench: no valgrind or lifecycle_repeat: instructions are not counted\n";
    } else {
        const std::string counted = "package lifecycle instructions, native";
        benchmark::RegisterBenchmark(FigureName(counted, RoleOurs).c_str(), Instructions, "ours")
            ->Iterations(1);
        benchmark::RegisterBenchmark(FigureName(counted, "load and unload only").c_str(), Instructions,
                                     "floor")
            ->Iterations(1);
    }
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
