// Pixel memory on Windows: operator new's heap.
#include "PixelMemory.hpp"

void* AllocatePixelMemory(std::size_t bytes)
{
    return ::operator new(bytes);
}

void FreePixelMemory(void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}
