// The program's operator new and delete, each block with a header that records its size.
#include "AllocationCounter.hpp"

#include "SysUtils.hpp"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Keeps the block after it aligned as operator new must.
constexpr std::size_t HeaderSize = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                   : sizeof(std::size_t);

// Bytes asked for and not yet freed, headers left out. It is kept up to date even while Counting
// is false, so that freeing a block made before Start takes off what was once added.
std::atomic<std::size_t> Held{0};
std::atomic<std::size_t> Base{0};
std::atomic<std::size_t> Peak{0};
std::atomic<std::size_t> Ceiling{0};
std::atomic<bool> Counting{false};

void* Allocate(std::size_t size)
{
    // Checked before malloc, so a refused request changes nothing. With Base 1000, Ceiling 500 and
    // 1450 held, 50 more bytes pass and 51 fail.
    if (Counting && Held + size > Base + Ceiling)
        throw std::bad_alloc();
    auto* block = static_cast<unsigned char*>(std::malloc(HeaderSize + size));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = Held += size;
    if (Counting) {
        std::size_t peak = Peak;
        // A failed exchange reloads peak, so the loop ends once now is stored or another thread
        // has stored at least as much.
        while (now > peak && !Peak.compare_exchange_weak(peak, now)) {
        }
    }
    return block + HeaderSize;
}

void Free(void* p) noexcept
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - HeaderSize;
    // The size must be read before free gives the header back.
    Held -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}

namespace AllocationCounter {

void Start(std::size_t ceiling)
{
    Base = Held.load();
    Peak = Held.load();
    Ceiling = ceiling;
    Counting = true;
}

std::size_t Stop()
{
    Counting = false;
    return Peak - Base;
}

bool CountsModuleAllocations()
{
    constexpr std::size_t size = 1 << 20;
    // Half of SIZE_MAX is far above what this needs and keeps Base + Ceiling from wrapping round
    // to a small limit.
    Start(SIZE_MAX / 2);
    {
        const String text = UTF8Decode(std::string(size, 'a')); // allocated by the rtl module
    }
    // The temporary std::string takes about size bytes, counted as the program's own; it takes the
    // UTF-16 text, two bytes a character, to reach this limit.
    return Stop() >= size * sizeof(char16_t);
}

} // namespace AllocationCounter
