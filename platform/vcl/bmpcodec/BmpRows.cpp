// Row loops of the bitmap decoder. Each loop reads only the bytes of the row's pixels and writes each
// output pixel once.
#include "BmpRows.hpp"

#include "PaletteVectors.hpp"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u32 OpaqueAlpha = 0xFF000000u;

u32 Load32(const u8* p)
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

template <unsigned Bytes> u32 LoadPixel(const u8* p)
{
    if constexpr (Bytes == 2)
        return u32(p[0]) | u32(p[1]) << 8;
    else
        return Load32(p);
}

// Whether a channel is one whole byte of the pixel, or absent.
bool IsByteChannel(const TBitFieldChannel& c)
{
    return c.Bits() == 0 || (c.Bits() == 8 && c.Contiguous() && c.Shift() % 8 == 0);
}

} // namespace

namespace {

// (v * Scale + Addend) >> 6 is round(v * 255 / (2^n - 1)) for every n-bit v, n from 1 to 8, and
// v * Scale + Addend stays below 2^16: 16-bit arithmetic scales such channels without a table.
struct TNarrowScale
{
    std::uint16_t Scale, Addend;
};
constexpr TNarrowScale NarrowScales[9] = {{0, 0},    {16320, 0}, {5440, 0}, {2336, 0}, {1088, 0},
                                          {527, 23}, {259, 33},  {129, 0},  {64, 0}};

constexpr bool NarrowScalesAreExact()
{
    for (u32 n = 1; n <= 8; ++n) {
        const u32 max = (u32(1) << n) - 1;
        for (u32 v = 0; v <= max; ++v) {
            const u32 scaled = v * NarrowScales[n].Scale + NarrowScales[n].Addend;
            if (scaled > 0xFFFFu || scaled >> 6 != (v * 510 + max) / (2 * max))
                return false;
        }
    }
    return true;
}
static_assert(NarrowScalesAreExact(), "a narrow channel's scale differs from rounding v * 255 / (2^n - 1)");

u32 NarrowChannel(u32 pixel, unsigned shift, u32 mask, u32 scale, u32 addend)
{
    return ((pixel >> shift & mask) * scale + addend) >> 6;
}

} // namespace

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define BPL_X86_ROWS 1
namespace {

struct TCpuFeatures
{
    bool Sse2 = false;
    bool Ssse3 = false;
    bool Sse41 = false;
    bool Avx2 = false;
    bool Bmi1 = false;
};

// Asked of the processor at the first row that can use them, not when the module loads: the
// compiler's own feature check would add a start-up routine to every load of the module.
const TCpuFeatures& Cpu()
{
    static const TCpuFeatures features = [] {
        TCpuFeatures f;
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return f;
        f.Sse2 = (d & bit_SSE2) != 0;
        f.Ssse3 = (c & bit_SSSE3) != 0;
        f.Sse41 = (c & bit_SSE4_1) != 0;
        const bool avxSaved = (c & bit_OSXSAVE) && (c & bit_AVX);
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
            return f;
        f.Bmi1 = (b & bit_BMI) != 0;
        // 256-bit registers also need the OS to save their upper halves (XCR0 bits 1 and 2).
        if (avxSaved && (b & bit_AVX2)) {
            unsigned lo = 0, hi = 0;
            __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
            f.Avx2 = (lo & 6) == 6;
        }
        return f;
    }();
    return features;
}

#define BPL_SSE2 __attribute__((target("sse2")))
#define BPL_SSSE3 __attribute__((target("ssse3")))
#define BPL_SSE41 __attribute__((target("sse4.1")))
#define BPL_AVX2 __attribute__((target("avx2")))

// 8-bit indices, eight at a time: one load of the indices, four pixels to a store.
BPL_SSE2 void Palette8Sse2(const u32* pal, const u8* src, u32* dst, std::size_t width)
{
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        u32 w[2];
        std::memcpy(w, src + x, 8); // x86 is little-endian: the first index is the lowest byte
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), FourFromPalette(pal, w[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), FourFromPalette(pal, w[1]));
    }
    for (; x < width; ++x)
        dst[x] = pal[src[x]];
}

// The same, each entry inserted into its lane straight from the palette.
BPL_SSE41 __m128i FourFromPaletteSse41(const u32* pal, u32 indices)
{
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(pal[indices & 0xFFu]));
    v = _mm_insert_epi32(v, static_cast<int>(pal[indices >> 8 & 0xFFu]), 1);
    v = _mm_insert_epi32(v, static_cast<int>(pal[indices >> 16 & 0xFFu]), 2);
    return _mm_insert_epi32(v, static_cast<int>(pal[indices >> 24]), 3);
}

BPL_SSE41 void Palette8Sse41(const u32* pal, const u8* src, u32* dst, std::size_t width)
{
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        u32 w[2];
        std::memcpy(w, src + x, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), FourFromPaletteSse41(pal, w[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), FourFromPaletteSse41(pal, w[1]));
    }
    for (; x < width; ++x)
        dst[x] = pal[src[x]];
}

#ifdef __x86_64__
// The same loop written out, for processors with BMI1: 21 instructions for eight pixels where the
// compiler's takes 29. The indices come from two zero-extending moves and six `bextr`, one fused add
// and branch closes the loop, and the loop starts 26 bytes past a 64-byte boundary, where it ran
// fastest (on the processor it was timed on, 20 to 32 bytes past were 5 % faster than other places).
void Palette8Bmi1(const u32* pal, const u8* src, u32* dst, std::size_t width)
{
    const std::size_t whole = width / 8 * 8;
    if (whole) {
        const u8* srcEnd = src + whole;
        u32* dstEnd = dst + whole;
        std::intptr_t i = -static_cast<std::intptr_t>(whole); // counts up to 0 in steps of 8
        __asm__ volatile("mov $0x0810, %%r8d\n\t" // bextr controls: 8 bits from bit 16, 24, 32, 40, 48
                         "mov $0x0818, %%r9d\n\t"
                         "mov $0x0820, %%r10d\n\t"
                         "mov $0x0828, %%r11d\n\t"
                         "mov $0x0830, %%r12d\n\t"
                         ".p2align 6\n\t"
                         ".nops 26\n"
                         "1:\n\t"
                         "mov (%%rsi,%%rcx), %%rax\n\t"
                         "movzbl %%al, %%r13d\n\t"
                         "movzbl %%ah, %%ebx\n\t"
                         "bextr %%r8, %%rax, %%r14\n\t"
                         "bextr %%r9, %%rax, %%r15\n\t"
                         "movd (%%rdi,%%r13,4), %%xmm0\n\t"
                         "pinsrd $1, (%%rdi,%%rbx,4), %%xmm0\n\t"
                         "pinsrd $2, (%%rdi,%%r14,4), %%xmm0\n\t"
                         "pinsrd $3, (%%rdi,%%r15,4), %%xmm0\n\t"
                         "movups %%xmm0, (%%rdx,%%rcx,4)\n\t"
                         "bextr %%r10, %%rax, %%r13\n\t"
                         "bextr %%r11, %%rax, %%rbx\n\t"
                         "bextr %%r12, %%rax, %%r14\n\t"
                         "shr $56, %%rax\n\t"
                         "movd (%%rdi,%%r13,4), %%xmm1\n\t"
                         "pinsrd $1, (%%rdi,%%rbx,4), %%xmm1\n\t"
                         "pinsrd $2, (%%rdi,%%r14,4), %%xmm1\n\t"
                         "pinsrd $3, (%%rdi,%%rax,4), %%xmm1\n\t"
                         "movups %%xmm1, 16(%%rdx,%%rcx,4)\n\t"
                         "add $8, %%rcx\n\t"
                         "jnz 1b"
                         : "+c"(i)
                         : "S"(srcEnd), "d"(dstEnd), "D"(pal)
                         : "rax", "rbx", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "xmm0", "xmm1",
                           "memory", "cc");
    }
    for (std::size_t x = whole; x < width; ++x)
        dst[x] = pal[src[x]];
}
#endif

BPL_SSE2 __m128i NarrowChannels(__m128i pixels, __m128i shift, __m128i mask, __m128i scale, __m128i addend)
{
    const __m128i v = _mm_and_si128(_mm_srl_epi16(pixels, shift), mask);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, scale), addend), 6);
}

// 16-bit pixels, eight at a time: each channel scaled in 16-bit lanes, then red with green and blue
// with alpha interleaved into 32-bit pixels.
BPL_SSE2 void Packed16Sse2(const std::array<unsigned, 4>& shifts, const std::array<u32, 4>& masks,
                           const std::array<std::uint16_t, 4>& scales,
                           const std::array<std::uint16_t, 4>& addends, const u8* src, u32* dst,
                           std::size_t width)
{
    __m128i shift[4], mask[4], scale[4], addend[4];
    for (int i = 0; i < 4; ++i) {
        shift[i] = _mm_cvtsi32_si128(static_cast<int>(shifts[i]));
        mask[i] = _mm_set1_epi16(static_cast<short>(masks[i]));
        scale[i] = _mm_set1_epi16(static_cast<short>(scales[i]));
        addend[i] = _mm_set1_epi16(static_cast<short>(addends[i]));
    }
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
        const __m128i r = NarrowChannels(p, shift[0], mask[0], scale[0], addend[0]);
        const __m128i g = NarrowChannels(p, shift[1], mask[1], scale[1], addend[1]);
        const __m128i b = NarrowChannels(p, shift[2], mask[2], scale[2], addend[2]);
        const __m128i a = NarrowChannels(p, shift[3], mask[3], scale[3], addend[3]);
        const __m128i rg = _mm_or_si128(r, _mm_slli_epi16(g, 8));
        const __m128i ba = _mm_or_si128(b, _mm_slli_epi16(a, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(rg, ba));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi16(rg, ba));
    }
    for (; x < width; ++x) {
        const u32 p = LoadPixel<2>(src + 2 * x);
        u32 out = 0;
        for (unsigned i = 0; i < 4; ++i)
            out |= NarrowChannel(p, shifts[i], masks[i], scales[i], addends[i]) << (8 * i);
        dst[x] = out;
    }
}

BPL_AVX2 __m256i NarrowChannels(__m256i pixels, __m128i shift, __m256i mask, __m256i scale, __m256i addend)
{
    const __m256i v = _mm256_and_si256(_mm256_srl_epi16(pixels, shift), mask);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, scale), addend), 6);
}

// The same with 256-bit registers, sixteen pixels at a time. An absent alpha channel is a constant.
BPL_AVX2 void Packed16Avx2(const std::array<unsigned, 4>& shifts, const std::array<u32, 4>& masks,
                           const std::array<std::uint16_t, 4>& scales,
                           const std::array<std::uint16_t, 4>& addends, const u8* src, u32* dst,
                           std::size_t width)
{
    __m128i shift[4];
    __m256i mask[4], scale[4], addend[4];
    for (int i = 0; i < 4; ++i) {
        shift[i] = _mm_cvtsi32_si128(static_cast<int>(shifts[i]));
        mask[i] = _mm256_set1_epi16(static_cast<short>(masks[i]));
        scale[i] = _mm256_set1_epi16(static_cast<short>(scales[i]));
        addend[i] = _mm256_set1_epi16(static_cast<short>(addends[i]));
    }
    const bool alphaAbsent = masks[3] == 0;
    // An absent channel's lanes are its addend shifted down: 0, or 255 for alpha.
    const __m256i fixedAlpha = _mm256_slli_epi16(_mm256_srli_epi16(addend[3], 6), 8);
    std::size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x));
        const __m256i r = NarrowChannels(p, shift[0], mask[0], scale[0], addend[0]);
        const __m256i g = NarrowChannels(p, shift[1], mask[1], scale[1], addend[1]);
        const __m256i b = NarrowChannels(p, shift[2], mask[2], scale[2], addend[2]);
        const __m256i a =
            alphaAbsent ? fixedAlpha
                        : _mm256_slli_epi16(NarrowChannels(p, shift[3], mask[3], scale[3], addend[3]), 8);
        const __m256i rg = _mm256_or_si256(r, _mm256_slli_epi16(g, 8));
        const __m256i ba = _mm256_or_si256(b, a);
        // Within each 128-bit half: pixels 0-3 and 4-7 of that half's eight.
        const __m256i lo = _mm256_unpacklo_epi16(rg, ba);
        const __m256i hi = _mm256_unpackhi_epi16(rg, ba);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    Packed16Sse2(shifts, masks, scales, addends, src + 2 * x, dst + x, width - x);
}

BPL_SSE2 __m128i GroupOf(const u32* groups, unsigned byte)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(groups + 2 * byte));
}

// 4-bit indices through the table of each byte's two pixels, four bytes to a load and two bytes' pixels
// to a store; returns how many bytes it decoded (whole steps of four).
BPL_SSE2 std::size_t Grouped4Sse2(const u32* groups, const u8* src, u32* dst, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i + 4 <= bytes; i += 4) {
        u32 w;
        std::memcpy(&w, src + i, 4); // x86 is little-endian: the first byte is the lowest
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i),
                         _mm_unpacklo_epi64(GroupOf(groups, w & 0xFFu), GroupOf(groups, w >> 8 & 0xFFu)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i + 4),
                         _mm_unpacklo_epi64(GroupOf(groups, w >> 16 & 0xFFu), GroupOf(groups, w >> 24)));
    }
    return i;
}

void Bgr24Rest(const u8* src, u32* dst, std::size_t from, std::size_t width)
{
    for (std::size_t x = from; x < width; ++x)
        dst[x] = u32(src[3 * x + 2]) | u32(src[3 * x + 1]) << 8 | u32(src[3 * x]) << 16 | OpaqueAlpha;
}

// 24-bit rows with the byte shuffle, four pixels to an instruction.
BPL_SSSE3 void Bgr24Ssse3(const u8* src, u32* dst, std::size_t width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(OpaqueAlpha));
    std::size_t x = 0;
    // Each step loads 16 bytes for 4 pixels (12 bytes): it stops while 16 lie inside the row.
    for (; x + 6 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    Bgr24Rest(src, dst, x, width);
}

// The same with 256-bit registers, eight pixels to an instruction: each half takes 12 bytes.
BPL_AVX2 void Bgr24Avx2(const u8* src, u32* dst, std::size_t width)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1,
                                           5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(OpaqueAlpha));
    std::size_t x = 0;
    // Each step loads bytes 0 to 27 of 8 pixels (24 bytes): it stops while 28 lie inside the row.
    for (; x + 10 <= width; x += 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x + 12));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, order), alpha));
    }
    Bgr24Rest(src, dst, x, width);
}

template <bool Alpha> u32 Bgra32Pixel(const u8* p)
{
    return u32(p[2]) | u32(p[1]) << 8 | u32(p[0]) << 16 | (Alpha ? u32(p[3]) << 24 : OpaqueAlpha);
}

// 32-bit BGRA (or BGR and a spare byte) with the byte shuffle, four pixels to an instruction.
template <bool Alpha> BPL_SSSE3 void Bgra32Ssse3(const u8* src, u32* dst, std::size_t width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i alpha = _mm_set1_epi32(Alpha ? 0 : static_cast<int>(OpaqueAlpha));
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    for (; x < width; ++x)
        dst[x] = Bgra32Pixel<Alpha>(src + 4 * x);
}

template <bool Alpha> BPL_AVX2 void Bgra32Avx2(const u8* src, u32* dst, std::size_t width)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3,
                                           6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i alpha = _mm256_set1_epi32(Alpha ? 0 : static_cast<int>(OpaqueAlpha));
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, order), alpha));
    }
    for (; x < width; ++x)
        dst[x] = Bgra32Pixel<Alpha>(src + 4 * x);
}

} // namespace
#endif

TBitFieldChannel::TBitFieldChannel(u32 mask, u32 empty) : FMask(mask), FEmpty(empty)
{
    if (mask == 0)
        return;
    while (!((mask >> FShift) & 1))
        ++FShift;
    for (u32 m = mask; m; m &= m - 1)
        ++FBits;
    FMax = (u64(1) << FBits) - 1;
    FContiguous = ((u64(mask) >> FShift) & ((u64(mask) >> FShift) + 1)) == 0;
}

u32 TBitFieldChannel::Extract(u32 pixel) const
{
    if (FBits == 0)
        return FEmpty;
    u64 v = 0;
    if (FContiguous) {
        v = (pixel & FMask) >> FShift;
    } else {
        unsigned k = 0;
        for (u32 m = FMask; m; m &= m - 1, ++k)
            if (pixel & (m & (~m + 1)))
                v |= u64(1) << k;
    }
    return static_cast<u32>((v * 510 + FMax) / (2 * FMax));
}

TBmpRowDecoder::TBmpRowDecoder(unsigned bitCount, const TBmpPalette& palette, const std::array<u32, 4>& masks,
                               u64 pixels)
    : FPalette(palette), FChannels{TBitFieldChannel(masks[0], 0), TBitFieldChannel(masks[1], 0),
                                   TBitFieldChannel(masks[2], 0), TBitFieldChannel(masks[3], 255)}
{
    switch (bitCount) {
    case 1:
        FRow = GroupIndices<1>(pixels) ? &Grouped<1> : &Indexed<1>;
        return;
    case 2:
        FRow = GroupIndices<2>(pixels) ? &Grouped<2> : &Indexed<2>;
        return;
    case 4:
        FRow = GroupIndices<4>(pixels) ? &Grouped<4> : &Indexed<4>;
        return;
    case 8:
        FRow = &Indexed<8>;
        return;
    case 24:
        FRow = &Bgr24;
        return;
    default:
        break;
    }
    const bool wide = bitCount == 32;
    const bool bytes = IsByteChannel(FChannels[0]) && IsByteChannel(FChannels[1]) &&
                       IsByteChannel(FChannels[2]) && IsByteChannel(FChannels[3]);
    if (wide && bytes && masks[0] == 0x00FF0000u && masks[1] == 0x0000FF00u && masks[2] == 0x000000FFu) {
        FRow = masks[3] == 0xFF000000u ? &Bgra32<true> : masks[3] == 0 ? &Bgra32<false> : nullptr;
        if (FRow)
            return;
    }
    if (wide && bytes) {
        FRow = &ByteChannels<4>;
        return;
    }
    // 16-bit channels of at most 8 bits are scaled by a multiplication, several pixels at a time.
    bool narrow = !wide;
    for (const TBitFieldChannel& c : FChannels)
        narrow = narrow && c.Contiguous() && c.Bits() <= 8;
    if (narrow) {
        for (std::size_t i = 0; i < FChannels.size(); ++i) {
            const TBitFieldChannel& c = FChannels[i];
            FShift[i] = c.Shift();
            FValueMask[i] = c.Bits() ? (u32(1) << c.Bits()) - 1 : 0;
            FScale[i] = NarrowScales[c.Bits()].Scale;
            // An absent channel scales nothing: 0, or for alpha 255 << 6, which shifts down to 255.
            FAddend[i] = c.Bits() ? NarrowScales[c.Bits()].Addend : i == 3 ? 255 << 6 : 0;
        }
        FRow = &Packed16;
        return;
    }
    // Tables serve contiguous channels of up to 16 bits: at most 64 Ki entries each.
    bool tabled = true;
    u64 entries = 0;
    for (const TBitFieldChannel& c : FChannels) {
        tabled = tabled && c.Contiguous() && c.Bits() <= 16;
        entries += u64(1) << c.Bits();
    }
    tabled = tabled && entries <= pixels;
    if (!tabled) {
        FRow = wide ? &BitByBit<4> : &BitByBit<2>;
        return;
    }
    for (std::size_t i = 0; i < FChannels.size(); ++i) {
        const TBitFieldChannel& c = FChannels[i];
        FShift[i] = c.Shift();
        FValueMask[i] = c.Bits() ? (u32(1) << c.Bits()) - 1 : 0;
        FTables[i].resize(std::size_t(FValueMask[i]) + 1);
        for (u32 v = 0; v <= FValueMask[i]; ++v)
            FTables[i][v] = c.Extract(v << c.Shift()) << (8 * i);
    }
    FRow = wide ? &Tabled<4> : &Tabled<2>;
}

template <unsigned Bits> bool TBmpRowDecoder::GroupIndices(u64 pixels)
{
    // A table of the pixels of every byte value: 256 * 8 / Bits of them, worth making for an image
    // of twice as many.
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned valueMask = (1u << Bits) - 1;
    if (pixels < u64(2) * 256 * perByte)
        return false;
    FGroups.resize(std::size_t(256) * perByte);
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < perByte; ++k)
            FGroups[b * perByte + k] = FPalette[(b >> (8 - Bits * (k + 1))) & valueMask];
    return true;
}

template <unsigned Bits>
void TBmpRowDecoder::Grouped(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    constexpr unsigned perByte = 8 / Bits;
    const u32* groups = d.FGroups.data();
    const std::size_t whole = width / perByte;
    std::size_t i = 0;
#ifdef BPL_X86_ROWS
    if constexpr (Bits == 4)
        if (Cpu().Sse2) {
            i = Grouped4Sse2(groups, src, dst, whole);
            dst += perByte * i;
        }
#endif
    for (; i < whole; ++i, dst += perByte)
        std::memcpy(dst, groups + perByte * src[i], perByte * sizeof(u32));
    // The first pixels of the last byte's group.
    if (const std::size_t rest = width % perByte)
        std::memcpy(dst, groups + perByte * src[whole], rest * sizeof(u32));
}

template <unsigned Bits>
void TBmpRowDecoder::Indexed(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    const TBmpPalette& pal = d.FPalette;
    if constexpr (Bits == 8) {
#ifdef BPL_X86_ROWS
#ifdef __x86_64__
        if (Cpu().Sse41 && Cpu().Bmi1) {
            Palette8Bmi1(pal.data(), src, dst, width);
            return;
        }
#endif
        if (Cpu().Sse41) {
            Palette8Sse41(pal.data(), src, dst, width);
            return;
        }
        if (Cpu().Sse2) {
            Palette8Sse2(pal.data(), src, dst, width);
            return;
        }
#endif
        std::size_t x = 0;
        // Eight indices from one load where the processor reads words in this byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        for (; x + 8 <= width; x += 8) {
            u32 w[2];
            std::memcpy(w, src + x, 8);
            for (unsigned k = 0; k < 8; ++k)
                dst[x + k] = pal[w[k / 4] >> (8 * (k % 4)) & 0xFFu];
        }
#endif
        for (; x < width; ++x)
            dst[x] = pal[src[x]];
    } else {
        constexpr unsigned perByte = 8 / Bits;
        constexpr unsigned valueMask = (1u << Bits) - 1;
        const std::size_t whole = width / perByte;
        for (std::size_t i = 0; i < whole; ++i, dst += perByte) {
            const unsigned b = src[i];
            for (unsigned k = 0; k < perByte; ++k)
                dst[k] = pal[(b >> (8 - Bits * (k + 1))) & valueMask];
        }
        const std::size_t rest = width % perByte;
        if (rest) {
            const unsigned b = src[whole];
            for (unsigned k = 0; k < rest; ++k)
                dst[k] = pal[(b >> (8 - Bits * (k + 1))) & valueMask];
        }
    }
}

void TBmpRowDecoder::Packed16(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
#ifdef BPL_X86_ROWS
    if (Cpu().Avx2) {
        Packed16Avx2(d.FShift, d.FValueMask, d.FScale, d.FAddend, src, dst, width);
        return;
    }
    if (Cpu().Sse2) {
        Packed16Sse2(d.FShift, d.FValueMask, d.FScale, d.FAddend, src, dst, width);
        return;
    }
#endif
    for (std::size_t x = 0; x < width; ++x, src += 2) {
        const u32 p = LoadPixel<2>(src);
        u32 out = 0;
        for (unsigned i = 0; i < 4; ++i)
            out |= NarrowChannel(p, d.FShift[i], d.FValueMask[i], d.FScale[i], d.FAddend[i]) << (8 * i);
        dst[x] = out;
    }
}

void TBmpRowDecoder::Bgr24(const TBmpRowDecoder&, const u8* src, u32* dst, std::size_t width)
{
#ifdef BPL_X86_ROWS
    if (Cpu().Avx2) {
        Bgr24Avx2(src, dst, width);
        return;
    }
    if (Cpu().Ssse3) {
        Bgr24Ssse3(src, dst, width);
        return;
    }
#endif
    std::size_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Four pixels from three little-endian words: B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3.
    for (; x + 4 <= width; x += 4, src += 12, dst += 4) {
        u32 w[3];
        std::memcpy(w, src, 12);
        dst[0] = (w[0] >> 16 & 0xFFu) | (w[0] & 0xFF00u) | (w[0] & 0xFFu) << 16 | OpaqueAlpha;
        dst[1] = (w[1] >> 8 & 0xFFu) | (w[1] & 0xFFu) << 8 | (w[0] >> 24) << 16 | OpaqueAlpha;
        dst[2] = (w[2] & 0xFFu) | (w[1] >> 24) << 8 | (w[1] >> 16 & 0xFFu) << 16 | OpaqueAlpha;
        dst[3] = (w[2] >> 24) | (w[2] >> 16 & 0xFFu) << 8 | (w[2] >> 8 & 0xFFu) << 16 | OpaqueAlpha;
    }
    width -= x;
    x = 0;
#endif
    for (; x < width; ++x, src += 3)
        dst[x] = u32(src[2]) | u32(src[1]) << 8 | u32(src[0]) << 16 | OpaqueAlpha;
}

template <bool Alpha>
void TBmpRowDecoder::Bgra32(const TBmpRowDecoder&, const u8* src, u32* dst, std::size_t width)
{
#ifdef BPL_X86_ROWS
    if (Cpu().Avx2) {
        Bgra32Avx2<Alpha>(src, dst, width);
        return;
    }
    if (Cpu().Ssse3) {
        Bgra32Ssse3<Alpha>(src, dst, width);
        return;
    }
#endif
    for (std::size_t x = 0; x < width; ++x) {
        u32 p;
        std::memcpy(&p, src + 4 * x, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        p = __builtin_bswap32(p);
#endif
        const u32 swapped = (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16;
        dst[x] = swapped | (Alpha ? p & OpaqueAlpha : OpaqueAlpha);
    }
}

template <unsigned Bytes>
void TBmpRowDecoder::ByteChannels(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    // A byte channel needs no scaling: round(v * 255 / 255) is v.
    u32 shift[4], mask[4], fill = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const TBitFieldChannel& c = d.FChannels[i];
        shift[i] = c.Shift();
        mask[i] = c.Bits() ? 0xFFu : 0;
        if (!c.Bits() && i == 3)
            fill = OpaqueAlpha;
    }
    for (std::size_t x = 0; x < width; ++x, src += Bytes) {
        const u32 p = LoadPixel<Bytes>(src);
        dst[x] = (p >> shift[0] & mask[0]) | (p >> shift[1] & mask[1]) << 8 |
                 (p >> shift[2] & mask[2]) << 16 | (p >> shift[3] & mask[3]) << 24 | fill;
    }
}

template <unsigned Bytes>
void TBmpRowDecoder::Tabled(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    const u32* r = d.FTables[0].data();
    const u32* g = d.FTables[1].data();
    const u32* b = d.FTables[2].data();
    const u32* a = d.FTables[3].data();
    const unsigned sr = d.FShift[0], sg = d.FShift[1], sb = d.FShift[2], sa = d.FShift[3];
    const u32 mr = d.FValueMask[0], mg = d.FValueMask[1], mb = d.FValueMask[2], ma = d.FValueMask[3];
    for (std::size_t x = 0; x < width; ++x, src += Bytes) {
        const u32 p = LoadPixel<Bytes>(src);
        dst[x] = r[p >> sr & mr] | g[p >> sg & mg] | b[p >> sb & mb] | a[p >> sa & ma];
    }
}

template <unsigned Bytes>
void TBmpRowDecoder::BitByBit(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    const auto& c = d.FChannels;
    for (std::size_t x = 0; x < width; ++x, src += Bytes) {
        const u32 p = LoadPixel<Bytes>(src);
        dst[x] = c[0].Extract(p) | c[1].Extract(p) << 8 | c[2].Extract(p) << 16 | c[3].Extract(p) << 24;
    }
}
