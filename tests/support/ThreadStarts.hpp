// The threads of a test program under Windows, and which of them have finished starting: the loader
// tells the program of each thread that has started before the thread runs its own code.
#pragma once

#include <cstdint>
#include <vector>

// The ids of this process's threads, the calling one included.
std::vector<std::uint32_t> ThreadsOfThisProcess();

// True once the thread has finished starting; the program's first thread always has.
bool HasFinishedStarting(std::uint32_t thread);

// Waits until every thread of the process has finished starting, at most the given time; true when
// they all have.
bool WaitUntilEveryThreadHasStarted(int milliseconds);

// For a test program's main, before the tests: has GoogleTest start the thread that its per-thread
// storage starts at the calling thread's first trace or failure, then waits until every thread of the
// process has finished starting (why: TestMain.cpp).
void StartTestProgramThreads();
