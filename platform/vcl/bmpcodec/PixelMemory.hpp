// Memory for pixel buffers: large ones are asked of the OS so that first touching them is cheap, and
// no buffer is cleared before the decoder writes it whole.
#pragma once

#include "VclApi.hpp"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// At least `bytes` bytes, aligned for any pixel type, from operator new; raises std::bad_alloc when
// there is no memory.
VCL_API void* AllocatePixelMemory(std::size_t bytes);
// The most bytes that one picture's pixels may take in this process: half of the address space it
// has free (a 32-bit process holds 2 to 4 GiB in all), or of its address-space limit where one is
// set; SIZE_MAX where neither bounds it.
VCL_API std::size_t PixelMemoryLimit();
// Frees what AllocatePixelMemory returned for the same number of bytes.
VCL_API void FreePixelMemory(void* memory, std::size_t bytes) noexcept;

// The allocator of pixel buffers: its resize leaves new elements uninitialised, for buffers that are
// then written whole, so that no pass clears them first.
template <class T> struct TPixelAllocator
{
    using value_type = T;

    TPixelAllocator() = default;
    template <class U> TPixelAllocator(const TPixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocatePixelMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreePixelMemory(p, n * sizeof(T)); }

    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }

    template <class U> bool operator==(const TPixelAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const TPixelAllocator<U>&) const noexcept { return false; }
};

// Pixels, each R | G << 8 | B << 16 | A << 24.
using TPixels = std::vector<std::uint32_t, TPixelAllocator<std::uint32_t>>;
