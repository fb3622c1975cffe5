// Pixel memory on Windows: operator new's heap.
#include "PixelMemory.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>

void* AllocatePixelMemory(std::size_t bytes)
{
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

void FreePixelMemory(void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}
