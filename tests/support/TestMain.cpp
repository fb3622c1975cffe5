// The test programs' main. On Windows GoogleTest's per-thread storage starts a thread, at the first
// trace or failure of a thread, that waits for that thread's end. Started in a test's last moments it
// could still be starting when the process exits, and Wine kills such a thread before its signal
// handling is set up: the whole process dies of SIGSEGV after its tests passed. So the thread for
// the main thread is started here, before the tests, and the tests run once it is up.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include "ThreadStarts.hpp"
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
#if defined(_WIN32)
    StartTestProgramThreads();
#endif
    return RUN_ALL_TESTS();
}
