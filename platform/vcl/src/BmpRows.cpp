// Row loops of the bitmap decoder. Each loop reads only the bytes of the row's pixels and writes each
// output pixel once.
#include "BmpRows.hpp"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Turns one row of bitmap pixels into 32-bit words with red in the low byte, then green, blue and
// alpha. The constructor chooses a row loop once, from the bit count and the channel masks, and
// keeps it in FRow. Indexed and 24-bit rows ignore the masks. Pixels with masks take the cheapest
// loop that fits: a fixed byte swap, whole-byte channels, lookup tables, or Extract for each
// pixel. Extract defines the scaling, and the tables are filled from it, so both ways give the
// same colours.
constexpr u32 OpaqueAlpha = 0xFF000000u;

u32 Load32(const u8* p)
{
    // Built byte by byte, so the result is the same on hosts of either byte order and src needs no
    // alignment.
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
    // An absent channel passes too: ByteChannels gives it a zero mask and fills in the alpha
    // itself.
    return c.Bits() == 0 || (c.Bits() == 8 && c.Contiguous() && c.Shift() % 8 == 0);
}

} // namespace

// Derives position and size from the mask: 0x7C00 gives a shift of 10, 5 bits and a maximum of 31.
// The value `empty` stands in for a channel without a mask.
TBitFieldChannel::TBitFieldChannel(u32 mask, u32 empty) : FMask(mask), FEmpty(empty)
{
    // The loop below looks for a set bit and would never find one in a zero mask.
    if (mask == 0)
        return;
    while (!((mask >> FShift) & 1))
        ++FShift;
    for (u32 m = mask; m; m &= m - 1)
        ++FBits;
    // Computed in 64 bits because a mask of all 32 bits would otherwise shift by the full width of
    // the type, which is undefined.
    FMax = (u64(1) << FBits) - 1;
    // Adding 1 to an unbroken run of ones leaves no bit in common with it: 0x1F & 0x20 is 0. A gap
    // leaves one: binary 101 & 110 is 100.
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
        // Packs scattered bits together: the k-th set bit of the mask, counted from the lowest,
        // becomes bit k. With mask 101 and pixel 100 (binary), v becomes 10.
        unsigned k = 0;
        for (u32 m = FMask; m; m &= m - 1, ++k)
            if (pixel & (m & (~m + 1)))
                v |= u64(1) << k;
    }
    // Rounds v * 255 / FMax to the nearest integer without floating point. For 5 bits and v = 16:
    // (8160 + 31) / 62 = 132. The 64-bit v keeps the product from overflowing for wide channels.
    return static_cast<u32>((v * 510 + FMax) / (2 * FMax));
}

TBmpRowDecoder::TBmpRowDecoder(unsigned bitCount, const TBmpPalette& palette, const std::array<u32, 4>& masks,
                               u64 pixels)
    : FPalette(palette), FChannels{TBitFieldChannel(masks[0], 0), TBitFieldChannel(masks[1], 0),
                                   TBitFieldChannel(masks[2], 0), TBitFieldChannel(masks[3], 255)}
{
    // These depths take no channel masks, so the choice ends here. From the default on, 32 bits
    // means four bytes a pixel and anything else two.
    switch (bitCount) {
    case 1:
        FRow = &Indexed<1>;
        return;
    case 2:
        FRow = &Indexed<2>;
        return;
    case 4:
        FRow = &Indexed<4>;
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
        // An alpha mask that is neither the top byte nor zero leaves FRow null, and the general
        // byte loop below takes the bitmap.
        FRow = masks[3] == 0xFF000000u ? &Bgra32<true> : masks[3] == 0 ? &Bgra32<false> : nullptr;
        if (FRow)
            return;
    }
    if (wide && bytes) {
        FRow = &ByteChannels<4>;
        return;
    }
    // Tables serve contiguous channels of up to 16 bits: at most 64 Ki entries each.
    bool tabled = true;
    u64 entries = 0;
    for (const TBitFieldChannel& c : FChannels) {
        tabled = tabled && c.Contiguous() && c.Bits() <= 16;
        entries += u64(1) << c.Bits();
    }
    // Filling the tables costs one Extract for each entry, so they must not outnumber the pixels.
    // A 5-6-5 bitmap without alpha needs 32 + 64 + 32 + 1 = 129 entries.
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
        // Puts v back where the pixel holds it, extracts it, and stores the result already moved
        // to its output byte. An absent channel has one entry, its empty value, so a missing alpha
        // comes out as 255.
        for (u32 v = 0; v <= FValueMask[i]; ++v)
            FTables[i][v] = c.Extract(v << c.Shift()) << (8 * i);
    }
    FRow = wide ? &Tabled<4> : &Tabled<2>;
}

// The leftmost pixel sits in the highest bits of its byte: with 4 bits, 0xA3 gives entry 10 and
// then entry 3.
template <unsigned Bits>
void TBmpRowDecoder::Indexed(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    const TBmpPalette& pal = d.FPalette;
    if constexpr (Bits == 8) {
        for (std::size_t x = 0; x < width; ++x)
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
        // A last byte that is only partly used: 10 pixels of 1 bit are one whole byte and the top
        // 2 bits of the next. Without a rest that next byte is not touched.
        const std::size_t rest = width % perByte;
        if (rest) {
            const unsigned b = src[whole];
            for (unsigned k = 0; k < rest; ++k)
                dst[k] = pal[(b >> (8 - Bits * (k + 1))) & valueMask];
        }
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define BPL_HAVE_SSSE3_ROWS 1
namespace {
// 24-bit rows with the byte shuffle of x86's SSSE3, four pixels to an instruction; chosen at run time
// where the processor has it.
__attribute__((target("ssse3"))) void Bgr24Ssse3(const u8* src, u32* dst, std::size_t width)
{
    // Reverses each group of three bytes; -1 writes a zero byte, into which the alpha is then
    // ORed.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(OpaqueAlpha));
    // With six pixels left there are 18 bytes, enough for a load of 16; with five there are only
    // 15. The last loop therefore takes up to five pixels.
    std::size_t x = 0;
    // Each step loads 16 bytes for 4 pixels (12 bytes): it stops while 16 lie inside the row.
    for (; x + 6 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    for (; x < width; ++x)
        dst[x] = u32(src[3 * x + 2]) | u32(src[3 * x + 1]) << 8 | u32(src[3 * x]) << 16 | OpaqueAlpha;
}

// Asked of the processor at the first 24-bit row, not when the module loads: the compiler's own
// feature check would add a start-up routine to every load of the module.
bool HaveSsse3()
{
    static const bool have = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3) != 0;
    }();
    return have;
}
} // namespace
#endif

void TBmpRowDecoder::Bgr24(const TBmpRowDecoder&, const u8* src, u32* dst, std::size_t width)
{
#ifdef BPL_HAVE_SSSE3_ROWS
    if (HaveSsse3()) {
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
    // src and dst have already moved past the x finished pixels, so the count shrinks and x starts
    // again at 0 for the rest.
    width -= x;
    x = 0;
#endif
    for (; x < width; ++x, src += 3)
        dst[x] = u32(src[2]) | u32(src[1]) << 8 | u32(src[0]) << 16 | OpaqueAlpha;
}

template <bool Alpha>
void TBmpRowDecoder::Bgra32(const TBmpRowDecoder&, const u8* src, u32* dst, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        u32 p;
        std::memcpy(&p, src + 4 * x, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        p = __builtin_bswap32(p);
#endif
        // Swaps red and blue and leaves green in place: 0x80112233 becomes 0x80332211 with alpha,
        // 0xFF332211 without.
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

// Needs the tables the constructor fills. The value mask keeps each index inside its table, and
// the entries occupy separate bytes, so OR joins them.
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

// Serves scattered or very wide channels, and bitmaps too small to repay the tables. Extract never
// exceeds 255, so the four results do not overlap.
template <unsigned Bytes>
void TBmpRowDecoder::BitByBit(const TBmpRowDecoder& d, const u8* src, u32* dst, std::size_t width)
{
    const auto& c = d.FChannels;
    for (std::size_t x = 0; x < width; ++x, src += Bytes) {
        const u32 p = LoadPixel<Bytes>(src);
        dst[x] = c[0].Extract(p) | c[1].Extract(p) << 8 | c[2].Extract(p) << 16 | c[3].Extract(p) << 24;
    }
}
