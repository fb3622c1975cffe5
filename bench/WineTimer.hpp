// Timing for the Windows build run under Wine, where no Google Benchmark library is at hand: as that
// library does, each case runs repetitions of enough iterations to last a while, the cases interleaved,
// and the results are written in its JSON form, one entry per repetition, for the same report.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

struct TTimedCase
{
    std::string Name;
    std::function<void()> Work;
    long Iterations = 0;
};

struct TTimerOptions
{
    int Repetitions = 10;
    double MinTime = 0.2;
    long WarmUpCalls = 5;
};

// --benchmark_repetitions=N and --benchmark_min_time=SECONDS, as Google Benchmark reads them.
inline TTimerOptions ReadTimerOptions(int argc, char** argv, TTimerOptions options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_repetitions=", 0) == 0)
            options.Repetitions = std::atoi(a.c_str() + a.find('=') + 1);
        else if (a.rfind("--benchmark_min_time=", 0) == 0)
            options.MinTime = std::atof(a.c_str() + a.find('=') + 1);
    }
    return options;
}

// Nanoseconds per call, over `iterations` calls.
inline double TimePerCall(const std::function<void()>& work, long iterations)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i)
        work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
           double(iterations);
}

// As many iterations as last about `seconds`.
inline long Calibrate(const std::function<void()>& work, double seconds)
{
    long n = 1;
    for (;;) {
        const double total = TimePerCall(work, n) * double(n) / 1e9;
        if (total >= seconds / 10 || n >= (1L << 20))
            return std::max(1L, static_cast<long>(double(n) * seconds / std::max(total, 1e-9)));
        n *= 10;
    }
}

// Warms each case up, calibrates it, then times the repetitions, all cases in each, and prints the
// JSON on standard output.
inline void RunTimedCases(std::vector<TTimedCase>& cases, const TTimerOptions& options, const char* library)
{
    for (TTimedCase& c : cases) {
        TimePerCall(c.Work, options.WarmUpCalls);
        c.Iterations = Calibrate(c.Work, options.MinTime);
    }
    std::printf("{\n  \"context\": {\"library\": \"%s\"},\n  \"benchmarks\": [\n", library);
    bool first = true;
    for (int r = 0; r < options.Repetitions; ++r)
        for (TTimedCase& c : cases) {
            const double ns = TimePerCall(c.Work, c.Iterations);
            std::printf("%s    {\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", "
                        "\"repetition_index\": %d, \"iterations\": %ld, \"real_time\": %.3f, "
                        "\"time_unit\": \"ns\"}",
                        first ? "" : ",\n", c.Name.c_str(), c.Name.c_str(), r, c.Iterations, ns);
            first = false;
        }
    std::printf("\n  ]\n}\n");
}
