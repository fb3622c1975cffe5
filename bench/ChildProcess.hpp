// Running another program from a benchmark, as a user would from a shell: its exit code, and its
// peak resident size. Linux counts in a child's peak the resident size of the process it was forked
// from (also through vfork), so a peak is meaningful only when the parent is small: the memory
// benchmark measures from a small process of its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

struct TChildRun
{
    int ExitCode = -1; // -1: killed by a signal
    double PeakBytes = 0;
};

// Runs `argv` (argv[0] a path) with standard output and error on /dev/null, waits for it.
inline TChildRun RunChild(const std::vector<std::string>& argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("lost " + argv[0]);
    TChildRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.PeakBytes = double(usage.ru_maxrss) * 1024.0;
    return run;
}

// As RunChild, and it must succeed.
inline TChildRun RunChildOk(const std::vector<std::string>& argv)
{
    const TChildRun run = RunChild(argv);
    if (run.ExitCode != 0)
        throw std::runtime_error(argv[0] + " failed");
    return run;
}

// A program beside this one, or an empty path where there is none.
inline std::string SiblingProgram(const std::string& name)
{
    const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
    return std::filesystem::exists(path) ? path.string() : std::string();
}
