// Under Wine a thread that is still starting when a test program exits takes the process down after
// its tests passed. A test program's threads have all finished starting before its first test, and
// what a test asks of GoogleTest starts no other.
#include "ThreadStarts.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::uint32_t> SortedThreads()
{
    auto threads = ThreadsOfThisProcess();
    std::sort(threads.begin(), threads.end());
    return threads;
}

} // namespace

TEST(TestProgramThreads, HaveAllFinishedStartingBeforeTheFirstTest)
{
    const auto threads = ThreadsOfThisProcess();
    ASSERT_FALSE(threads.empty());
    for (const std::uint32_t thread : threads)
        EXPECT_TRUE(HasFinishedStarting(thread)) << "thread " << thread;
}

TEST(TestProgramThreads, TracesAndExpectedFailuresStartNoOther)
{
    const auto before = SortedThreads();
    {
        SCOPED_TRACE("a scoped trace");
        EXPECT_EQ(SortedThreads(), before);
    }
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "an expected failure", "an expected failure");
    EXPECT_EQ(SortedThreads(), before);
}
