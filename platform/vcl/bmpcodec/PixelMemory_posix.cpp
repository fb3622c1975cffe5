// Pixel memory on Linux: in buffers of 4 MiB and more the whole 2 MiB pages are marked for transparent
// huge pages, so that first touching a 64 MiB picture costs 32 page faults rather than 16 Ki. The
// memory comes from operator new like any other.
#include "PixelMemory.hpp"

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t HugeFrom = 2 * HugePage;

bool Huge(std::size_t bytes)
{
    return bytes >= HugeFrom;
}

} // namespace

void* AllocatePixelMemory(std::size_t bytes)
{
    if (!Huge(bytes))
        return ::operator new(bytes);
    constexpr std::size_t extra = HugePage + sizeof(void*);
    if (bytes > SIZE_MAX - extra)
        throw std::bad_alloc();
    // A huge page and a word more than asked, so that the buffer can start on a huge-page boundary
    // with the block's own address stored in the word before it.
    char* block = static_cast<char*>(::operator new(bytes + extra));
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(block) + sizeof(void*) + HugePage - 1) & ~(HugePage - 1);
    char* buffer = block + (start - reinterpret_cast<std::uintptr_t>(block));
    reinterpret_cast<void**>(buffer)[-1] = block;
    madvise(buffer, bytes / HugePage * HugePage, MADV_HUGEPAGE); // a hint: without it all works the same
    return buffer;
}

std::size_t PixelMemoryLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return sizeof(void*) == 4 ? std::size_t(1) << 30 : SIZE_MAX; // half of a 32-bit address space
    return static_cast<std::size_t>(std::min<std::uint64_t>(limit.rlim_cur / 2, SIZE_MAX));
}

void FreePixelMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    ::operator delete(Huge(bytes) ? static_cast<void**>(memory)[-1] : memory);
}
