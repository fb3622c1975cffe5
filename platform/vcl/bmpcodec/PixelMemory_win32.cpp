// Pixel memory on Windows: operator new's heap, which gives a large block back to the OS when it is
// freed, so that every new one costs a page fault for each 4 KiB first touched (under Wine about as
// much again as decoding them). One freed large buffer is therefore kept for the next picture, as the
// native C library's allocator keeps freed large blocks for reuse: what a dialog that loads one
// preview after another asks for.
#include "PixelMemory.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

// Buffers of 1 MiB and more are kept, up to one 4096 x 4096 picture of 32-bit pixels; one is reused
// for a request of at least half its size.
constexpr std::size_t KeepFrom = std::size_t(1) << 20;
constexpr std::size_t KeepAtMost = std::size_t(64) << 20;

class TKeptBuffer
{
public:
    ~TKeptBuffer() { ::operator delete(FMemory); }

    // The kept buffer where it suits a request of `bytes`, else nullptr.
    void* Take(std::size_t bytes)
    {
        const std::lock_guard<std::mutex> hold(FLock);
        if (!FMemory || FBytes < bytes || FBytes / 2 > bytes)
            return nullptr;
        void* memory = FMemory;
        FMemory = nullptr;
        return memory;
    }
    // Keeps `memory` in place of the buffer kept before, which is freed.
    void Keep(void* memory, std::size_t bytes) noexcept
    {
        void* before = nullptr;
        {
            const std::lock_guard<std::mutex> hold(FLock);
            before = FMemory;
            FMemory = memory;
            FBytes = bytes;
        }
        ::operator delete(before);
    }

private:
    std::mutex FLock;
    void* FMemory = nullptr;
    std::size_t FBytes = 0;
};

TKeptBuffer Kept;

bool Keepable(std::size_t bytes)
{
    return bytes >= KeepFrom && bytes <= KeepAtMost;
}

} // namespace

void* AllocatePixelMemory(std::size_t bytes)
{
    if (Keepable(bytes))
        if (void* memory = Kept.Take(bytes))
            return memory;
    return ::operator new(bytes);
}

std::size_t PixelMemoryLimit()
{
    // The address space the process has free: about 2 GiB less what is mapped for a 32-bit one.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return sizeof(void*) == 4 ? std::size_t(1) << 30 : SIZE_MAX;
    return static_cast<std::size_t>(std::min<std::uint64_t>(status.ullAvailVirtual / 2, SIZE_MAX));
}

void FreePixelMemory(void* memory, std::size_t bytes) noexcept
{
    if (memory && Keepable(bytes))
        Kept.Keep(memory, bytes);
    else
        ::operator delete(memory);
}
