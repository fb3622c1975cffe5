// The GUI tests' main: scripts/gui-run runs them inside a Wine virtual desktop, whose process does
// not pass an exit code on, so the code also goes to the file that BPL_EXIT_FILE names.
#include "ThreadStarts.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    StartTestProgramThreads();
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    if (const char* file = std::getenv("BPL_EXIT_FILE"))
        if (std::FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%d\n", result);
            std::fclose(f);
        }
    return result;
}
