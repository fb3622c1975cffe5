#include "ThreadStarts.hpp"

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// The threads whose start the loader has reported; more than a test program ever has.
constexpr int MaxThreads = 64;
std::atomic<DWORD> Started[MaxThreads];
std::atomic<int> StartedCount{0};
std::atomic<DWORD> FirstThread{0};

void NTAPI OnThreadNotification(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        FirstThread = GetCurrentThreadId();
    if (reason != DLL_THREAD_ATTACH)
        return;
    const int slot = StartedCount.fetch_add(1);
    if (slot < MaxThreads)
        Started[slot] = GetCurrentThreadId();
}

} // namespace

// The program's own entry in the loader's list of thread notifications (the C runtime's TLS directory
// runs every callback placed in its .CRT$XL sections).
extern "C" {
extern const IMAGE_TLS_DIRECTORY _tls_used;
__attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK TestThreadNotification =
    OnThreadNotification;
}

std::vector<std::uint32_t> ThreadsOfThisProcess()
{
    std::vector<std::uint32_t> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            threads.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}

bool HasFinishedStarting(std::uint32_t thread)
{
    (void)&_tls_used; // the TLS directory that carries the callback is linked in
    if (thread == FirstThread)
        return true;
    const int count = std::min(StartedCount.load(), MaxThreads);
    for (int i = 0; i < count; ++i)
        if (Started[i] == thread)
            return true;
    return false;
}

bool WaitUntilEveryThreadHasStarted(int milliseconds)
{
    for (const ULONGLONG end = GetTickCount64() + milliseconds;; Sleep(1)) {
        const auto threads = ThreadsOfThisProcess();
        if (!threads.empty() && std::all_of(threads.begin(), threads.end(), HasFinishedStarting))
            return true;
        if (GetTickCount64() >= end)
            return false;
    }
}

void StartTestProgramThreads()
{
    {
        const testing::ScopedTrace startsTheWatcherThread(__FILE__, __LINE__, "");
    }
    if (!WaitUntilEveryThreadHasStarted(30000))
        std::fprintf(stderr, "A thread of the test program has not finished starting.\n");
}
