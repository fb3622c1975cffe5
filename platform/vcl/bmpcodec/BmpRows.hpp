// Rows of uncompressed bitmap pixels turned into R | G << 8 | B << 16 | A << 24, with one loop for
// each layout chosen once per image: palette indices of 1, 2, 4 or 8 bits, 24-bit BGR, 32-bit pixels
// whose channels are whole bytes, 16-bit pixels whose channels have at most 8 bits, and other bit
// fields scaled through tables. Where the processor has them (asked at the first image that needs
// them), the loops use its vector instructions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

using TBmpPalette = std::array<std::uint32_t, 256>;

// One channel of a bit-field pixel, scaled to 8 bits as round(v * 255 / (2^n - 1)). A mask with gaps
// gathers its bits, lowest first, into one n-bit value; an empty mask gives `empty`.
class TBitFieldChannel
{
public:
    TBitFieldChannel(std::uint32_t mask, std::uint32_t empty);

    // The channel of the pixel, computed bit by bit: exact for every mask.
    std::uint32_t Extract(std::uint32_t pixel) const;

    std::uint32_t Mask() const { return FMask; }
    unsigned Shift() const { return FShift; }
    unsigned Bits() const { return FBits; }
    bool Contiguous() const { return FContiguous; }

private:
    std::uint32_t FMask;
    std::uint32_t FEmpty;
    unsigned FShift = 0;
    unsigned FBits = 0;
    std::uint64_t FMax = 0;
    bool FContiguous = true;
};

class TBmpRowDecoder
{
public:
    // For `bitCount` bits per pixel; the palette serves 1 to 8 bits, the red, green, blue and alpha
    // masks (alpha 0: opaque) 16 and 32 bits. The bit count and masks are those the header checks
    // accepted. Scaling tables are built only where the image has more pixels than they have entries.
    TBmpRowDecoder(unsigned bitCount, const TBmpPalette& palette, const std::array<std::uint32_t, 4>& masks,
                   std::uint64_t pixels);

    // Decodes `width` pixels from `src`, which holds at least (width * bitCount + 7) / 8 bytes.
    void operator()(const std::uint8_t* src, std::uint32_t* dst, std::size_t width) const
    {
        FRow(*this, src, dst, width);
    }

private:
    using TRowFn = void (*)(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    template <unsigned Bits>
    static void Indexed(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    // Makes FGroups where the image has enough pixels to pay for it.
    template <unsigned Bits> bool GroupIndices(std::uint64_t pixels);
    template <unsigned Bits>
    static void Grouped(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    static void Packed16(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    static void Bgr24(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    template <bool Alpha>
    static void Bgra32(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    template <unsigned Bytes>
    static void ByteChannels(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    template <unsigned Bytes>
    static void Tabled(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);
    template <unsigned Bytes>
    static void BitByBit(const TBmpRowDecoder&, const std::uint8_t*, std::uint32_t*, std::size_t);

    TRowFn FRow = nullptr;
    const TBmpPalette& FPalette;
    std::array<TBitFieldChannel, 4> FChannels;
    // For Tabled: each channel's value (pixel >> shift) & FValueMask[i] indexes FTables[i], which holds
    // the channel's scaled value already in its place in the output pixel.
    std::array<unsigned, 4> FShift{};
    std::array<std::uint32_t, 4> FValueMask{};
    std::array<std::vector<std::uint32_t>, 4> FTables;
    // For Grouped (1, 2 and 4 bits): the pixels of each byte value, 8 / bits of them an entry.
    std::vector<std::uint32_t> FGroups;
    // For Packed16: each channel's value (pixel >> FShift[i]) & FValueMask[i] is scaled to 8 bits as
    // (v * FScale[i] + FAddend[i]) >> 6 (an absent channel: 0, or 255 for alpha).
    std::array<std::uint16_t, 4> FScale{};
    std::array<std::uint16_t, 4> FAddend{};
};
