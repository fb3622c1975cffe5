// Peak resident memory, each above the same command's peak for the smallest input of its kind (the
// process's baseline):
// - `bplhost picture FILE` for a 4096 x 4096 picture of each kind, beside one 32-bit buffer of the
//   picture's pixels: what the preview must hold at the least;
// - converting a 1 MiB text form to binary with our formconv, beside the file's size, and Free
//   Pascal's converter on the same file (an empty form is the baseline of each).
#include "BenchFolder.hpp"
#include "BenchNames.hpp"
#include "BmpSamples.hpp"
#include "ChildProcess.hpp"
#include "FormSamples.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

const int Side = 4096;

std::string HostFile()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bplhost").string();
}

// Runs the program and returns its peak resident bytes; it must succeed. Linux counts in a child's
// peak the resident size of the process it was forked from, so this runs in a small process of its
// own (this program started with --peak-of), not in the benchmark, which has held large samples.
double PeakOf(const std::vector<std::string>& argv, bool quiet)
{
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (quiet) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
        }
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
    return double(usage.ru_maxrss) * 1024.0;
}

// The peak resident bytes of the command `argv`, measured from a small process.
double PeakOfCommand(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<char*> args = {const_cast<char*>(self.c_str()), const_cast<char*>("--peak-of")};
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        throw std::runtime_error("measuring " + argv[0] + " failed");
    return std::stod(text);
}

// A command on a large input and on the smallest of its kind, and the size the peak is set against.
struct TPeakCase
{
    std::vector<std::string> Large, Small;
    double BufferBytes;
};

void Peak(benchmark::State& state, const TPeakCase* c)
{
    double above = 0;
    for (auto _ : state)
        above = PeakOfCommand(c->Large) - PeakOfCommand(c->Small);
    state.counters["above_baseline_bytes"] = above;
    state.counters["buffer_bytes"] = c->BufferBytes;
}

std::vector<std::unique_ptr<TPeakCase>> Cases;

void RegisterPeak(const std::string& figure, const std::string& role, TPeakCase c)
{
    Cases.push_back(std::make_unique<TPeakCase>(std::move(c)));
    benchmark::RegisterBenchmark(FigureName(figure, role).c_str(), Peak, Cases.back().get())
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// The converters on a 1 MiB form, each above its run on an empty one.
void RegisterFormPeaks(const TBenchFolder& folder)
{
    auto write = [&](const std::string& name, const std::string& text) {
        const auto path = folder.Path / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    };
    const std::string form = MakeChartForm(std::size_t{1} << 20);
    const std::string large = write("large.dfm", form);
    const std::string empty = write("empty.dfm", EmptyChartForm());
    const std::string out = (folder.Path / "form.bin").string();
    const std::string figure = "peak memory form text to binary, 1 MiB form";
    auto converter = [&](const std::string& program) {
        return TPeakCase{{program, large, out}, {program, empty, out}, double(form.size())};
    };
    RegisterPeak(figure, RoleOurs, converter(SiblingProgram("formconv")));
    const std::string peer = SiblingProgram("fpc_form_convert");
    if (peer.empty())
        std::cerr << "memory_bench: no fpc_form_convert (fpc was not found): the converter has no peer\n";
    else
        RegisterPeak(figure, "Free Pascal's converter", converter(peer));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--peak-of") {
        std::printf("%.0f\n", PeakOf(std::vector<std::string>(argv + 2, argv + argc), true));
        return 0;
    }
    TBenchFolder folder("bplbench-memory");
    for (TSampleKind kind : AllSampleKinds()) {
        std::string name = SampleLabel(kind);
        for (char& c : name)
            if (c == ' ')
                c = '-';
        const std::string small = folder.Write(name + "-1.bmp", MakeSampleBmp(kind, 1, 1)).string();
        const std::string large = folder.Write(name + "-4096.bmp", MakeSampleBmp(kind, Side, Side)).string();
        RegisterPeak(
            "peak memory " + SampleLabel(kind) + " " + SizeLabel(Side), RoleOurs,
            {{HostFile(), "picture", large}, {HostFile(), "picture", small}, double(Side) * Side * 4});
    }
    RegisterFormPeaks(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
