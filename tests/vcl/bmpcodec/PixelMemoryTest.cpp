// Pixel memory: every buffer can be written whole and freed; large ones start on a huge-page boundary
// natively, and on Windows one freed large buffer is handed out again for the next picture it suits.
#include "PixelMemory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

TEST(PixelMemory, BuffersOfEverySizeCanBeWrittenWholeAndFreed)
{
    for (std::size_t bytes : {std::size_t(1), std::size_t(4096), MiB - 1, MiB, 4 * MiB - 4, 4 * MiB,
                              9 * MiB + 12, 64 * MiB, 65 * MiB}) {
        auto* p = static_cast<std::uint8_t*>(AllocatePixelMemory(bytes));
        ASSERT_NE(p, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::uint64_t), 0u) << bytes;
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[bytes - 1], 0xA5) << bytes;
        FreePixelMemory(p, bytes);
    }
}

#ifdef _WIN32
TEST(PixelMemory, AFreedLargeBufferServesTheNextRequestItSuits)
{
    struct TCase
    {
        std::size_t Freed, Asked;
        bool Reused;
    };
    const TCase cases[] = {
        {4 * MiB, 4 * MiB, true},      // the same picture again
        {4 * MiB, 3 * MiB, true},      // a smaller one
        {4 * MiB, 2 * MiB, true},      // half the size
        {4 * MiB, 2 * MiB - 4, false}, // less than half: the buffer would be mostly idle
        {4 * MiB, 5 * MiB, false},     // too small
        {64 * MiB, 64 * MiB, true},    // a 4096 x 4096 picture
    };
    for (const TCase& c : cases) {
        void* freed = AllocatePixelMemory(c.Freed);
        FreePixelMemory(freed, c.Freed);
        void* asked = AllocatePixelMemory(c.Asked);
        EXPECT_EQ(asked == freed, c.Reused) << c.Freed << " freed, " << c.Asked << " asked";
        std::memset(asked, 0x5A, c.Asked);
        FreePixelMemory(asked, c.Asked);
    }
}

TEST(PixelMemory, BuffersTooSmallOrTooLargeToKeepLeaveTheKeptOne)
{
    for (std::size_t other : {MiB - 4, 65 * MiB}) {
        void* kept = AllocatePixelMemory(4 * MiB);
        FreePixelMemory(kept, 4 * MiB);
        FreePixelMemory(AllocatePixelMemory(other), other);
        void* again = AllocatePixelMemory(4 * MiB);
        EXPECT_EQ(again, kept) << other;
        FreePixelMemory(again, 4 * MiB);
    }
}
#else
TEST(PixelMemory, LargeBuffersStartOnAHugePageBoundary)
{
    for (std::size_t bytes : {4 * MiB, 9 * MiB + 12, 64 * MiB}) {
        void* p = AllocatePixelMemory(bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2 * MiB), 0u) << bytes;
        FreePixelMemory(p, bytes);
    }
}
#endif

} // namespace
