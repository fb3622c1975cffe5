// The peak resident memory of `bplhost picture FILE` for a 4096 x 4096 picture of each kind, above
// the same command's peak for a 1 x 1 picture of the kind (the process's baseline), beside one 32-bit
// buffer of the picture's pixels: what the preview must hold at the least.
#include "BenchFolder.hpp"
#include "BenchNames.hpp"
#include "BmpSamples.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// The peak resident bytes of `bplhost picture FILE`, measured from a small process.
double PeakOfPictureCommand(const std::string& file)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        execl(self.c_str(), self.c_str(), "--peak-of", file.c_str(), static_cast<char*>(nullptr));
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
        throw std::runtime_error("measuring bplhost picture " + file + " failed");
    return std::stod(text);
}

struct TFiles
{
    std::string Small, Large;
};

void Peak(benchmark::State& state, const TFiles* files)
{
    double above = 0;
    for (auto _ : state)
        above = PeakOfPictureCommand(files->Large) - PeakOfPictureCommand(files->Small);
    state.counters["above_baseline_bytes"] = above;
    state.counters["buffer_bytes"] = double(Side) * Side * 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--peak-of") {
        std::printf("%.0f\n", PeakOf({HostFile(), "picture", argv[2]}, true));
        return 0;
    }
    TBenchFolder folder("bplbench-memory");
    std::vector<std::unique_ptr<TFiles>> files;
    for (TSampleKind kind : AllSampleKinds()) {
        std::string name = SampleLabel(kind);
        for (char& c : name)
            if (c == ' ')
                c = '-';
        files.push_back(std::make_unique<TFiles>(
            TFiles{folder.Write(name + "-1.bmp", MakeSampleBmp(kind, 1, 1)).string(),
                   folder.Write(name + "-4096.bmp", MakeSampleBmp(kind, Side, Side)).string()}));
        const std::string figure = "peak memory " + SampleLabel(kind) + " " + SizeLabel(Side);
        benchmark::RegisterBenchmark(FigureName(figure, RoleOurs).c_str(), Peak, files.back().get())
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
