// Bitmap files built field by field, for tests of the decoder on files the corpus does not hold.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dib {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

enum : std::uint32_t
{
    BiRgb = 0,
    BiRle8 = 1,
    BiRle4 = 2,
    BiBitFields = 3,
    BiAlphaBitFields = 6,
    Os2Rle24 = 4
};

// The fields of a DIB. Masks go into the header from offset 40 while it has room (52 bytes and more),
// the rest right after it; palette entries are 0xRRGGBB.
struct TDib
{
    TDib(std::uint32_t headerSize, std::int64_t width, std::int64_t height, std::uint32_t planes,
         std::uint32_t bitCount, std::uint32_t compression = BiRgb, std::uint32_t coloursUsed = 0,
         std::vector<std::uint32_t> masks = {}, std::vector<std::uint32_t> palette = {}, Bytes pixels = {})
        : HeaderSize(headerSize), Width(width), Height(height), Planes(planes), BitCount(bitCount),
          Compression(compression), ColorsUsed(coloursUsed), Masks(std::move(masks)),
          Palette(std::move(palette)), Pixels(std::move(pixels))
    {}

    std::uint32_t HeaderSize;
    std::int64_t Width;
    std::int64_t Height;
    std::uint32_t Planes;
    std::uint32_t BitCount;
    std::uint32_t Compression;
    std::uint32_t ColorsUsed;
    std::vector<std::uint32_t> Masks;
    std::vector<std::uint32_t> Palette;
    Bytes Pixels;
};

inline Bytes Dib(const TDib& d)
{
    Bytes b;
    std::size_t mask = 0;
    if (d.HeaderSize == 12) {
        Put32(b, 12);
        Put16(b, std::uint32_t(d.Width));
        Put16(b, std::uint32_t(d.Height));
        Put16(b, d.Planes);
        Put16(b, d.BitCount);
    } else {
        Put32(b, d.HeaderSize);
        Put32(b, std::uint32_t(d.Width));
        Put32(b, std::uint32_t(d.Height));
        Put16(b, d.Planes);
        Put16(b, d.BitCount);
        Put32(b, d.Compression);
        Put32(b, std::uint32_t(d.Pixels.size()));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, d.ColorsUsed);
        Put32(b, 0);
        while (mask < d.Masks.size() && b.size() + 4 <= d.HeaderSize && d.HeaderSize >= 52)
            Put32(b, d.Masks[mask++]);
        b.resize(d.HeaderSize);
    }
    for (; mask < d.Masks.size(); ++mask)
        Put32(b, d.Masks[mask]);
    for (std::uint32_t c : d.Palette) {
        b.push_back(std::uint8_t(c));
        b.push_back(std::uint8_t(c >> 8));
        b.push_back(std::uint8_t(c >> 16));
        if (d.HeaderSize != 12)
            b.push_back(0);
    }
    b.insert(b.end(), d.Pixels.begin(), d.Pixels.end());
    return b;
}

// A whole file; the pixel offset defaults to the end of the palette.
inline Bytes Bmp(const TDib& d, std::optional<std::uint32_t> pixelOffset = std::nullopt)
{
    const Bytes dib = Dib(d);
    Bytes b = {'B', 'M'};
    Put32(b, std::uint32_t(14 + dib.size()));
    Put32(b, 0);
    Put32(b, pixelOffset.value_or(std::uint32_t(14 + dib.size() - d.Pixels.size())));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// A colour 0xRRGGBB as the decoder gives it, opaque.
inline constexpr std::uint32_t Opaque(std::uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
}

} // namespace dib
