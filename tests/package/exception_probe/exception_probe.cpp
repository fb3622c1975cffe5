// A module with the package's start-up that throws to its caller, catches what its caller throws,
// and lets its caller's exception pass through its own frames: the platform's exceptions across
// module boundaries.
#include "SysUtils.hpp"
#include "WinApi.hpp"

namespace {
int Cleanups = 0;

// Counts the frames of this module that were left, by return or by an exception.
struct TCleanupCounter
{
    TCleanupCounter() = default;
    TCleanupCounter(const TCleanupCounter&) = delete;
    TCleanupCounter& operator=(const TCleanupCounter&) = delete;
    ~TCleanupCounter() { ++Cleanups; }
};
} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return 1;
}

void ProbeRaise(const char16_t* message)
{
    throw EConvertError(message);
}

// The message of the EConvertError that `call` raised, caught here; "" when it raised none.
void ProbeCatch(void (*call)(), String* message)
{
    try {
        call();
        message->clear();
    } catch (const EConvertError& e) {
        *message = e.Message;
    }
}

// Calls `call` with a frame of this module whose cleanup counts.
void ProbeCallThrough(void (*call)())
{
    TCleanupCounter counter;
    call();
}

int ProbeCleanups()
{
    return Cleanups;
}

} // extern "C"
