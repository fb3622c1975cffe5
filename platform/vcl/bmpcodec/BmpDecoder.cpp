// Decoder of device-independent bitmaps. The input is untrusted: every size and offset is checked
// against the data before it is used, arithmetic on them is 64-bit, and nothing is allocated before
// the data has been shown able to fill it.
#include "BmpDecoder.hpp"

#include "BmpRows.hpp"
#include "ByteReader.hpp"
#include "GraphicsErrors.hpp"
#include "PaletteVectors.hpp"
#include "PixelMemory.hpp"
#include "SysUtils.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr u64 MaxPixels = u64(256) << 20;
constexpr u64 MaxRlePixels = u64(64) << 20;
// A run-length stream of n bytes may describe at most max(MinRleBudget, RlePixelsPerByte * n) pixels:
// two bytes paint at most 255 pixels, the budget allows as much again for area skipped by escapes, and
// the floor lets small, sparsely painted images through.
constexpr u64 MinRleBudget = u64(1) << 20;
constexpr u64 RlePixelsPerByte = 255;

constexpr u32 OpaqueBlack = 0xFF000000u;

// The headers, masks and palette lie in the first bytes of a file (an array header, a file header, at
// most 124 header bytes, three masks and 256 palette entries): they are read from this many.
constexpr std::size_t HeaderBytes = 4096;
// Uncompressed rows are read in views of about this many bytes; run-length streams in windows of this
// many, of which an opcode (at most 2 + 255 * 3 + 1 bytes, an RLE24 absolute run) never straddles two.
constexpr std::size_t RowViewBytes = std::size_t(256) << 10;
constexpr std::size_t RleWindowBytes = std::size_t(64) << 10;
constexpr std::size_t MaxRleOpcodeBytes = 1024;

[[noreturn]] void Fail(const std::string& reason)
{
    throw EInvalidGraphic(UTF8Decode("Bitmap image is not valid: " + reason));
}

std::string Num(u64 v)
{
    return std::to_string(v);
}
std::string Num(i64 v)
{
    return std::to_string(v);
}

std::string Hex(u32 v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

// A checked cursor whose failures are the decoder's.
TByteReader Reader(const u8* data, std::size_t size)
{
    return TByteReader(data, size, u"Bitmap image is not valid", &TByteReader::RaiseAs<EInvalidGraphic>);
}

enum class THeaderKind
{
    Core,
    Os2,
    Windows
};
enum class TCompression
{
    Rgb,
    Rle8,
    Rle4,
    Rle24,
    BitFields,
    AlphaBitFields
};

bool IsRle(TCompression c)
{
    return c == TCompression::Rle8 || c == TCompression::Rle4 || c == TCompression::Rle24;
}
bool IsBitFields(TCompression c)
{
    return c == TCompression::BitFields || c == TCompression::AlphaBitFields;
}

struct TInfo
{
    THeaderKind Kind = THeaderKind::Windows;
    u32 HeaderSize = 0;
    i64 Width = 0;
    i64 Height = 0; // positive; TopDown gives the row order
    bool TopDown = false;
    u32 BitCount = 0;
    TCompression Compression = TCompression::Rgb;
    u32 ColorsUsed = 0;
    std::array<u32, 4> Masks{}; // red, green, blue, alpha (alpha 0: opaque)
};

bool IsWindowsHeaderSize(u32 size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

TCompression TranslateCompression(THeaderKind kind, u32 raw)
{
    switch (raw) {
    case 0:
        return TCompression::Rgb;
    case 1:
        return TCompression::Rle8;
    case 2:
        return TCompression::Rle4;
    default:
        break;
    }
    if (kind == THeaderKind::Os2) {
        if (raw == 3)
            Fail("Huffman 1D compression is not supported");
        if (raw == 4)
            return TCompression::Rle24;
    } else {
        switch (raw) {
        case 3:
            return TCompression::BitFields;
        case 4:
            Fail("JPEG-compressed bitmaps are not supported");
        case 5:
            Fail("PNG-compressed bitmaps are not supported");
        case 6:
            return TCompression::AlphaBitFields;
        case 11:
        case 12:
        case 13:
            Fail("CMYK bitmaps are not supported");
        default:
            break;
        }
    }
    Fail("unknown compression " + Num(u64(raw)));
}

void CheckBitCount(TCompression compression, u32 bpp)
{
    switch (compression) {
    case TCompression::Rgb:
        if (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)
            return;
        Fail("unsupported bit count " + Num(u64(bpp)));
    case TCompression::Rle8:
        if (bpp != 8)
            Fail("RLE8 compression needs 8 bits per pixel, not " + Num(u64(bpp)));
        return;
    case TCompression::Rle4:
        if (bpp != 4)
            Fail("RLE4 compression needs 4 bits per pixel, not " + Num(u64(bpp)));
        return;
    case TCompression::Rle24:
        if (bpp != 24)
            Fail("RLE24 compression needs 24 bits per pixel, not " + Num(u64(bpp)));
        return;
    case TCompression::BitFields:
    case TCompression::AlphaBitFields:
        if (bpp != 16 && bpp != 32)
            Fail("bit fields need 16 or 32 bits per pixel, not " + Num(u64(bpp)));
        return;
    }
}

void CheckMasks(std::array<u32, 4>& masks, u32 bpp)
{
    static const char* const names[] = {"red", "green", "blue", "alpha"};
    const u32 usable = bpp == 32 ? 0xFFFFFFFFu : (u32(1) << bpp) - 1;
    for (u32& m : masks)
        m &= usable; // bits beyond the pixel read as zero
    if ((masks[0] | masks[1] | masks[2]) == 0)
        Fail("the red, green and blue bit-field masks are all empty");
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j)
            if (masks[i] & masks[j])
                Fail(std::string("the bit-field masks overlap: ") + names[i] + " " + Hex(masks[i]) + " and " +
                     names[j] + " " + Hex(masks[j]));
}

// Reads the info header, which begins at `start`, and the bit-field masks that may follow it; leaves the
// cursor just after them.
TInfo ReadInfoHeader(TByteReader& in, std::size_t start)
{
    TInfo info;
    in.Seek(start, u"the bitmap header");
    const u32 hs = in.U32(u"the header size");
    info.HeaderSize = hs;
    if (hs == 12)
        info.Kind = THeaderKind::Core;
    else if (IsWindowsHeaderSize(hs))
        info.Kind = THeaderKind::Windows;
    else if (hs >= 16 && hs <= 64)
        info.Kind = THeaderKind::Os2;
    else
        Fail("unsupported header size " + Num(u64(hs)));
    if (u64(hs) - 4 > in.Remaining())
        Fail("the header of " + Num(u64(hs)) + " bytes extends beyond the end of the data (" +
             Num(u64(start + in.Remaining() + 4)) + " bytes)");

    u32 planes = 0;
    u32 rawCompression = 0;
    if (info.Kind == THeaderKind::Core) {
        info.Width = in.U16(u"the width");
        info.Height = in.U16(u"the height");
        planes = in.U16(u"the plane count");
        info.BitCount = in.U16(u"the bit count");
    } else {
        info.Width = in.I32(u"the width");
        const i64 height = in.I32(u"the height");
        info.TopDown = height < 0;
        info.Height = height < 0 ? -height : height;
        planes = in.U16(u"the plane count");
        info.BitCount = in.U16(u"the bit count");
        // Compression, image size, densities, colours used, colours important. OS/2 headers may end
        // before any of them; an absent field is zero.
        std::array<u32, 6> fields{};
        for (std::size_t i = 0; i < fields.size() && 16 + 4 * (i + 1) <= hs; ++i)
            fields[i] = in.U32(u"a header field");
        rawCompression = fields[0];
        info.ColorsUsed = fields[4];
    }
    if (info.Width <= 0)
        Fail("width " + Num(info.Width) + " is not positive");
    if (info.Height == 0)
        Fail("height is 0");
    if (planes != 1)
        Fail("plane count " + Num(u64(planes)) + " is not 1");

    info.Compression = TranslateCompression(info.Kind, rawCompression);
    CheckBitCount(info.Compression, info.BitCount);
    if (IsRle(info.Compression) && info.TopDown)
        Fail("a run-length compressed bitmap cannot be stored top-down");

    if (IsBitFields(info.Compression)) {
        // Headers of 52 bytes and more hold the red, green and blue masks at offset 40, those of 56 and
        // more also the alpha mask; the masks the compression needs beyond those follow the header.
        const std::size_t inHeader = hs >= 56 ? 4 : hs >= 52 ? 3 : 0;
        const std::size_t needed = info.Compression == TCompression::AlphaBitFields ? 4 : 3;
        in.Seek(start + 40, u"the bit-field masks");
        for (std::size_t i = 0; i < std::max(inHeader, needed); ++i) {
            if (i == inHeader)
                in.Seek(start + hs, u"the bit-field masks");
            info.Masks[i] = in.U32(u"the bit-field masks");
        }
        CheckMasks(info.Masks, info.BitCount);
    } else {
        in.Seek(start + hs, u"the end of the header");
        if (info.BitCount == 16)
            info.Masks = {0x7C00, 0x03E0, 0x001F, 0};
        else if (info.BitCount == 32)
            info.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }
    return info;
}

u32 Rgba(u32 r, u32 g, u32 b, u32 a)
{
    return r | g << 8 | b << 16 | a << 24;
}

using TPalette = TBmpPalette;

void CheckPixelCount(const TInfo& info, u64 limit, const std::string& why)
{
    const u64 pixels = u64(info.Width) * u64(info.Height); // each below 2^32: no overflow
    if (pixels > limit)
        Fail("an image of " + Num(info.Width) + " x " + Num(info.Height) + " pixels " + why);
}

// Decodes the rows at `offset`, which the caller has checked lie in the data, a view of rows at a time.
void DecodeUncompressed(const TInfo& info, const TPalette& palette, TByteSource& source, u64 offset,
                        TDecodedBitmap& out)
{
    const std::size_t w = static_cast<std::size_t>(info.Width);
    const std::size_t h = static_cast<std::size_t>(info.Height);
    const u32 bpp = info.BitCount;
    // At most the bytes present (checked by the caller), so they fit in size_t.
    const std::size_t stride = static_cast<std::size_t>((u64(w) * bpp + 31) / 32 * 4);
    const std::size_t rowBytes = static_cast<std::size_t>((u64(w) * bpp + 7) / 8);
    const TBmpRowDecoder decode(bpp, palette, info.Masks, u64(w) * h);
    const std::size_t rowsPerView = std::max<std::size_t>(1, RowViewBytes / stride);
    for (std::size_t first = 0; first < h; first += rowsPerView) {
        const std::size_t rows = std::min(rowsPerView, h - first);
        // The last row of the image need not carry its padding.
        const u8* src = source.View(offset + u64(first) * stride, (rows - 1) * stride + rowBytes);
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t row = first + i;
            decode(src + i * stride, out.Pixels.data() + (info.TopDown ? row : h - 1 - row) * w, w);
        }
    }
}

// A run-length stream read through windows of the source. Before each opcode the window holds at least
// MaxRleOpcodeBytes unless the stream ends sooner, so an opcode's bytes all lie in one window and
// the reader's end is the stream's end whenever a read finds it.
class TRleStream
{
public:
    TRleStream(TByteSource& source, u64 start) : FSource(source), FEnd(source.Size()) { Load(start); }

    TByteReader& In() { return FIn; }
    void BeforeOpcode()
    {
        if (FIn.Remaining() < MaxRleOpcodeBytes && FStart + FIn.Size() < FEnd)
            Load(FStart + FIn.Offset());
    }

private:
    void Load(u64 at)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<u64>(FEnd - at, RleWindowBytes));
        FStart = at;
        FIn = Reader(FSource.View(at, n), n);
    }

    TByteSource& FSource;
    u64 FEnd;
    u64 FStart = 0;
    TByteReader FIn = Reader(nullptr, 0);
};

// The rows of a run-length image, painted in the stream's order (bottom row first, left to right).
// The position only moves forward in that order, so every pixel the stream passes over without
// painting it is given the colour of unpainted pixels as the position moves past it, and each pixel
// is written once.
class TRleCanvas
{
public:
    TRleCanvas(u32* pixels, i64 width, i64 height, u32 unpainted)
        : FPixels(pixels), FWidth(width), FHeight(height), FUnpainted(unpainted), FRow(Row(0))
    {}

    // Where `count` pixels are painted from (x, y), which lie inside the image: the pixels between
    // the last painted ones and these are filled first.
    u32* Paint(i64 x, i64 y, i64 count)
    {
        if (x != FX || y != FY)
            FillTo(x, y);
        FX = x + count;
        return FRow + x;
    }
    // Fills every pixel after the last painted ones.
    void Finish() { FillTo(0, FHeight); }

    // For a painter that writes rows itself: row y (inside the image), every pixel before (x, y) written.
    u32* RowAt(i64 x, i64 y)
    {
        if (x != FX || y != FY)
            FillTo(x, y);
        return FRow;
    }
    // That painter has written every pixel before (x, y), x at most the width.
    void PaintedTo(i64 x, i64 y)
    {
        FX = x;
        FY = y;
        if (FY < FHeight)
            FRow = Row(FY);
    }
    u32 Unpainted() const { return FUnpainted; }

private:
    u32* Row(i64 y) const { return FPixels + static_cast<std::size_t>((FHeight - 1 - y) * FWidth); }
    void FillTo(i64 x, i64 y)
    {
        for (; FY < y; ++FY, FX = 0)
            std::fill(Row(FY) + FX, Row(FY) + FWidth, FUnpainted);
        if (FY < FHeight) {
            FRow = Row(FY);
            if (FX < x)
                std::fill(FRow + FX, FRow + x, FUnpainted);
        }
        FX = std::max(FX, x);
    }

    u32* FPixels;
    i64 FWidth, FHeight;
    u32 FUnpainted;
    // Every pixel before (FX, FY) in the stream's order has been written; FRow is row FY.
    i64 FX = 0, FY = 0;
    u32* FRow;
};

// The pixels of a run-length stream of palette indices two at a time: an encoded run's pair of colours
// (one colour twice for RLE8), or for RLE4 each byte's two pixels.
using TPixelPair = u64;

TPixelPair PairOf(u32 first, u32 second)
{
    return TPixelPair(first) | TPixelPair(second) << 32;
}

// `pairs` written from `dst` on, two pixels to a store (in the machine's order, as the pixels lie).
void StorePair(u32* dst, TPixelPair pair)
{
    u32 two[2] = {static_cast<u32>(pair), static_cast<u32>(pair >> 32)};
    std::memcpy(dst, two, sizeof two);
}

// Encoded runs up to this long are painted as one block of this many pixels, where the row has room:
// the same stores for every run, with no branch on its length.
constexpr std::size_t RunBlock = 64;

// Four pixels to a store: a vector of the compiler's (one 128-bit store where the processor has them).
struct alignas(16) TFourPixels
{
    u32 P[4];
};

// An encoded run of n pixels alternating the pair's two colours, written four to a store in blocks
// where the row's `room` allows (past the run, the pixels are written again later).
inline void PaintEncoded(u32* dst, std::size_t n, std::size_t room, TPixelPair pair)
{
    const u32 a = static_cast<u32>(pair), b = static_cast<u32>(pair >> 32);
    const TFourPixels four = {{a, b, a, b}};
    if (n <= RunBlock && room >= RunBlock) {
#pragma GCC unroll 16
        for (std::size_t i = 0; i < RunBlock; i += 4)
            std::memcpy(dst + i, &four, sizeof four);
    } else if (room >= (n + 7) / 8 * 8) {
        for (std::size_t i = 0; i < n; i += 8) {
            std::memcpy(dst + i, &four, sizeof four);
            std::memcpy(dst + i + 4, &four, sizeof four);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = i & 1 ? b : a;
    }
}

// Absolute runs of RLE8 up to this long are painted as one block of this many pixels, where the row
// has room (the pixels past the run are written again later).
constexpr std::size_t AbsoluteBlock = 32;

// Eight palette indices to eight pixels. Where the processor has SSE2 (a little-endian one), the
// indices are one load and the pixels two stores: a loop of one load and one store per pixel is
// bound by its stores.
inline void PaintEightIndices(u32* dst, const u8* idx, const TPalette& palette)
{
#if defined(__SSE2__)
    u64 eight;
    std::memcpy(&eight, idx, sizeof eight);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     FourFromPalette(palette.data(), static_cast<u32>(eight)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4),
                     FourFromPalette(palette.data(), static_cast<u32>(eight >> 32)));
#else
    for (std::size_t j = 0; j < 8; ++j)
        dst[j] = palette[idx[j]];
#endif
}

// The opcodes of the common case of an RLE8 or RLE4 stream, read straight from the window while it
// holds a whole opcode of any kind after the position (MaxRleOpcodeBytes), so that no read of them can
// pass its end: encoded and absolute runs that end inside the row, and ends of lines. It returns at the
// first other opcode (a run that crosses the right edge, a delta, the end of the bitmap), where less
// than that is left of the window, or once the position leaves the top row; the position, the canvas
// and the reader are where the next opcode begins. It paints exactly what the general loop paints.
template <TCompression Mode>
void PaintCommonOpcodes(TByteReader& in, TRleCanvas& canvas, i64& x, i64& y, i64 w, i64 h,
                        const TPalette& palette, const std::array<TPixelPair, 256>& pairs)
{
    if (in.Remaining() < MaxRleOpcodeBytes || x > w || y >= h)
        return;
    const u8* const begin = in.Data() + in.Offset();
    const u8* const last = in.Data() + in.Size() - MaxRleOpcodeBytes;
    const u8* p = begin;
    // Row y; every pixel before (x, y) has been written.
    u32* row = canvas.RowAt(x, y);
    while (p <= last) {
        const u32 count = p[0], value = p[1];
        const std::size_t room = static_cast<std::size_t>(w - x);
        if (count > 0) {
            if (count > room)
                break;
            const TPixelPair pair = Mode == TCompression::Rle8
                                        ? PairOf(palette[value], palette[value])
                                        : PairOf(palette[value >> 4], palette[value & 15]);
            PaintEncoded(row + x, count, room, pair);
            x += count;
            p += 2;
            continue;
        }
        if (value >= 3) { // an absolute run, padded to an even number of bytes
            if (value > room)
                break;
            const u8* idx = p + 2;
            u32* dst = row + x;
            // Whole steps of eight where the row has room for them; the indices read past the run's
            // lie in the window (MaxRleOpcodeBytes is more than any run and a step).
            const bool steps = room >= (value + 7) / 8 * 8;
            std::size_t bytes = value;
            if constexpr (Mode == TCompression::Rle8) {
                if (steps && room >= AbsoluteBlock) {
                    // One block for every run up to its length, then steps of eight: no branch on
                    // the length of most runs, which the processor could not predict.
#pragma GCC unroll 4
                    for (std::size_t i = 0; i < AbsoluteBlock; i += 8)
                        PaintEightIndices(dst + i, idx + i, palette);
                    for (std::size_t i = AbsoluteBlock; i < value; i += 8)
                        PaintEightIndices(dst + i, idx + i, palette);
                } else if (steps) {
                    for (std::size_t i = 0; i < value; i += 8)
                        PaintEightIndices(dst + i, idx + i, palette);
                } else {
                    for (std::size_t i = 0; i < value; ++i)
                        dst[i] = palette[idx[i]];
                }
            } else {
                bytes = (value + 1) / 2;
                if (steps) {
                    for (std::size_t i = 0; i < bytes; i += 4)
                        for (std::size_t j = 0; j < 4; ++j)
                            StorePair(dst + 2 * (i + j), pairs[idx[i + j]]);
                } else {
                    for (std::size_t i = 0; i < value; ++i)
                        dst[i] = palette[i & 1 ? idx[i / 2] & 15 : idx[i / 2] >> 4];
                }
            }
            x += value;
            p += 2 + bytes + (bytes & 1);
            continue;
        }
        if (value != 0) // a delta or the end of the bitmap
            break;
        // End of line: the rest of the row is unpainted.
        std::fill(row + x, row + w, canvas.Unpainted());
        x = 0;
        ++y;
        p += 2;
        if (y >= h)
            break;
        row -= w; // rows are stored top row first
    }
    canvas.PaintedTo(x, y);
    in.SkipUpTo(static_cast<std::size_t>(p - begin));
}

// DecodeRle for one compression, which the compiler then leaves out of every opcode.
template <TCompression Mode>
void PaintRle(const TInfo& info, const TPalette& palette, u32 unpainted, TRleStream& stream,
              TDecodedBitmap& out)
{
    TByteReader& in = stream.In();
    const i64 w = info.Width;
    const i64 h = info.Height;
    TRleCanvas canvas(out.Pixels.data(), w, h, unpainted);
    // Absolute runs hold the bytes of a row of pixels of the image's bit count.
    const TBmpRowDecoder absolute(info.BitCount, palette, info.Masks, u64(w) * u64(h));
    i64 x = 0;
    i64 y = 0; // counted from the bottom row
    // A run of `count` pixels from the position, of which those past the right edge are dropped:
    // paint(dst, n, room) writes the n that are inside, and may write up to the row's end (room
    // pixels), which later runs and the canvas's filling write again.
    auto run = [&](i64 count, auto paint) {
        if (x < w) {
            const i64 n = std::min(count, w - x);
            paint(canvas.Paint(x, y, n), static_cast<std::size_t>(n), static_cast<std::size_t>(w - x));
        }
        x += count;
    };
    // RLE4: each byte's two pixels.
    std::array<TPixelPair, 256> pairs{};
    if constexpr (Mode == TCompression::Rle4)
        for (std::size_t b = 0; b < pairs.size(); ++b)
            pairs[b] = PairOf(palette[b >> 4], palette[b & 15]);
    while (y < h) {
        stream.BeforeOpcode();
        if constexpr (Mode != TCompression::Rle24) {
            PaintCommonOpcodes<Mode>(in, canvas, x, y, w, h, palette, pairs);
            if (y >= h)
                break;
            stream.BeforeOpcode();
        }
        if (in.Remaining() < 2)
            break;
        const u8* opcode = in.Take(2, u"an opcode");
        const u8 count = opcode[0], value = opcode[1];
        if (count > 0) {
            u32 colours[2] = {};
            if constexpr (Mode == TCompression::Rle24) {
                if (in.Remaining() < 2)
                    break;
                const u8* greenRed = in.Take(2, u"a run's colour");
                colours[0] = colours[1] = Rgba(greenRed[1], greenRed[0], value, 255);
            } else if constexpr (Mode == TCompression::Rle8) {
                colours[0] = colours[1] = palette[value];
            } else {
                colours[0] = palette[value >> 4];
                colours[1] = palette[value & 15];
            }
            run(count, [&](u32* dst, std::size_t n, std::size_t room) {
                // Whole steps of four where the row has room for them (the pixels past the run are
                // written again later), else exactly the run.
                if (room >= (n + 3) / 4 * 4) {
                    for (std::size_t i = 0; i < n; i += 4) {
                        dst[i] = colours[0];
                        dst[i + 1] = colours[1];
                        dst[i + 2] = colours[0];
                        dst[i + 3] = colours[1];
                    }
                } else {
                    for (std::size_t i = 0; i < n; ++i)
                        dst[i] = colours[i & 1];
                }
            });
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
            continue;
        }
        if (value == 1) // end of bitmap
            break;
        if (value == 2) { // delta
            if (in.Remaining() < 2)
                break;
            const u8* delta = in.Take(2, u"a delta");
            x += delta[0];
            y += delta[1];
            continue;
        }
        // An absolute run of `value` pixels, padded to an even number of bytes. A stream that ends
        // inside it paints the pixels whose bytes are there and ends with them.
        const u32 n = value;
        const std::size_t bytes = Mode == TCompression::Rle8   ? n
                                  : Mode == TCompression::Rle4 ? (n + 1) / 2
                                                               : 3 * std::size_t(n);
        const bool whole = in.Remaining() >= bytes;
        const std::size_t have = whole ? bytes : in.Remaining();
        const i64 pixels = whole                        ? i64(n)
                           : Mode == TCompression::Rle8 ? i64(have)
                           : Mode == TCompression::Rle4 ? 2 * i64(have)
                                                        : i64(have / 3);
        const u8* p = in.Take(have, u"an absolute run");
        // The bytes after the run's, up to the window's end, may be read as indices that paint past it.
        const std::size_t readable = have + in.Remaining();
        run(pixels, [&](u32* dst, std::size_t k, std::size_t room) {
            if constexpr (Mode == TCompression::Rle8) {
                // Whole steps of four as for encoded runs, where the window holds their indices.
                const std::size_t steps = (k + 3) / 4 * 4;
                if (room >= steps && readable >= steps) {
                    for (std::size_t i = 0; i < k; i += 4) {
                        dst[i] = palette[p[i]];
                        dst[i + 1] = palette[p[i + 1]];
                        dst[i + 2] = palette[p[i + 2]];
                        dst[i + 3] = palette[p[i + 3]];
                    }
                } else {
                    for (std::size_t i = 0; i < k; ++i)
                        dst[i] = palette[p[i]];
                }
            } else
                absolute(p, dst, k);
        });
        if (!whole)
            break;
        in.SkipUpTo(bytes & 1);
    }
    canvas.Finish();
}

// Paints a run-length stream onto `out`, whose pixels it writes once each: those the stream paints,
// and `unpainted` for the others. The stream ends at an end-of-bitmap escape, at the end of the data,
// or once the position leaves the top row.
void DecodeRle(const TInfo& info, const TPalette& palette, u32 unpainted, TRleStream& stream,
               TDecodedBitmap& out)
{
    if (info.Compression == TCompression::Rle8)
        PaintRle<TCompression::Rle8>(info, palette, unpainted, stream, out);
    else if (info.Compression == TCompression::Rle4)
        PaintRle<TCompression::Rle4>(info, palette, unpainted, stream, out);
    else
        PaintRle<TCompression::Rle24>(info, palette, unpainted, stream, out);
}

// Decodes the DIB whose info header begins at `headerStart`. `head` holds the source's first bytes, the
// lesser of its size and HeaderBytes. `pixelOffset` is the file header's offset of the pixels (nullopt
// for a packed DIB, whose pixels follow the palette); `container` names the data in messages.
TDecodedBitmap DecodeAt(TByteSource& source, const std::vector<u8>& head, std::size_t headerStart,
                        std::optional<u64> pixelOffset, const char* container)
{
    const u64 size = source.Size();
    TByteReader in = Reader(head.data(), head.size());
    const TInfo info = ReadInfoHeader(in, headerStart);
    const std::size_t paletteStart = in.Offset();
    const bool indexed = info.BitCount <= 8;
    const u64 entrySize = info.Kind == THeaderKind::Core ? 3 : 4;

    // The palette's declared length: the colours used, or for an indexed image without that count (and
    // in every core header) one entry per possible index.
    u64 declared = info.ColorsUsed;
    if (info.Kind == THeaderKind::Core)
        declared = indexed ? u64(1) << info.BitCount : 0;
    else if (declared == 0 && indexed)
        declared = u64(1) << info.BitCount;

    u64 offset = 0;
    u64 paletteBytes = 0;
    if (pixelOffset) {
        offset = *pixelOffset;
        if (offset > size)
            Fail("pixel data offset " + Num(offset) + " lies beyond the end of the " + container + " (" +
                 Num(u64(size)) + " bytes)");
        if (offset == size)
            Fail("pixel data offset " + Num(offset) + " is the end of the " + container +
                 ": there are no pixels");
        if (offset < paletteStart)
            Fail("pixel data offset " + Num(offset) + " lies inside the header, which ends at " +
                 Num(u64(paletteStart)));
        // A palette that would run into the pixels is shortened to the entries before them.
        paletteBytes = std::min(declared * entrySize, offset - paletteStart);
    } else {
        paletteBytes = declared * entrySize;
        if (paletteBytes > size - paletteStart)
            Fail("the palette of " + Num(declared) + " entries extends beyond the end of the " + container +
                 " (" + Num(u64(size)) + " bytes)");
        offset = paletteStart + paletteBytes;
    }

    TPalette palette;
    palette.fill(OpaqueBlack); // the colour of indices beyond the palette
    if (indexed) {
        const u64 entries = std::min<u64>(paletteBytes / entrySize, u64(1) << info.BitCount);
        in.Seek(paletteStart, u"the palette");
        const u8* p = in.Take(static_cast<std::size_t>(entries * entrySize), u"the palette");
        for (u64 i = 0; i < entries; ++i, p += entrySize)
            palette[i] = Rgba(p[2], p[1], p[0], 255);
    }

    TDecodedBitmap out;
    out.BitsPerPixel = static_cast<int>(info.BitCount);
    const u64 available = size - offset;
    if (IsRle(info.Compression)) {
        const u64 budget = std::min(MaxRlePixels, std::max(MinRleBudget, RlePixelsPerByte * available));
        CheckPixelCount(info, budget,
                        "is implausibly large for a run-length stream of " + Num(available) + " bytes");
    } else {
        // No more than the process can hold: a 32-bit one has no room for a GiB of pixels.
        const u64 limit = std::min<u64>(MaxPixels, PixelMemoryLimit() / 4);
        CheckPixelCount(info, limit, "exceeds the limit of " + Num(limit) + " pixels");
        const u64 bitsPerRow = u64(info.Width) * info.BitCount;
        const u64 stride = (bitsPerRow + 31) / 32 * 4;
        // The last row need not carry its padding.
        const u64 needed = stride * u64(info.Height - 1) + (bitsPerRow + 7) / 8;
        if (needed > available)
            Fail("the pixel data is truncated: " + Num(needed) + " bytes are needed from offset " +
                 Num(offset) + ", but the " + container + " holds only " + Num(available));
    }

    out.Width = static_cast<int>(info.Width);
    out.Height = static_cast<int>(info.Height);
    if (IsRle(info.Compression)) {
        const u32 unpainted = info.Compression == TCompression::Rle24 ? OpaqueBlack : palette[0];
        // The stream's decoder writes every pixel once, painted or not.
        out.Pixels.resize(static_cast<std::size_t>(info.Width * info.Height));
        TRleStream stream(source, offset);
        DecodeRle(info, palette, unpainted, stream, out);
    } else {
        // Every pixel is written once by the row loops, so the buffer is not cleared first.
        out.Pixels.resize(static_cast<std::size_t>(info.Width * info.Height));
        DecodeUncompressed(info, palette, source, offset, out);
    }
    return out;
}

constexpr std::size_t FileHeaderSize = 14;

// The source's first bytes: all that the headers and the palette can occupy.
std::vector<u8> HeadOf(TByteSource& source)
{
    const std::size_t n = static_cast<std::size_t>(std::min<u64>(source.Size(), HeaderBytes));
    const u8* p = source.View(0, n);
    return std::vector<u8>(p, p + n);
}

} // namespace

TDecodedBitmap DecodeBmp(TByteSource& source)
{
    const u64 size = source.Size();
    if (size < FileHeaderSize)
        Fail("the file of " + Num(size) + " bytes is too short for a file header");
    const std::vector<u8> head = HeadOf(source);
    const u8* data = head.data();
    std::size_t base = 0;
    if (data[0] == 'B' && data[1] == 'A') {
        // An OS/2 bitmap array: its first element's file header follows the array header. Offsets in it
        // count from the start of the file.
        base = FileHeaderSize;
        if (size < base + FileHeaderSize)
            Fail("the bitmap array of " + Num(size) + " bytes is too short for an image");
    }
    if (data[base] != 'B' || data[base + 1] != 'M')
        Fail("the signature (bytes " + Num(u64(data[base])) + " and " + Num(u64(data[base + 1])) +
             ") is not \"BM\"");
    TByteReader in = Reader(head.data(), head.size());
    in.Seek(base + 10, u"the pixel data offset");
    const u64 offset = in.U32(u"the pixel data offset");
    // An offset of 0 (left unset by some writers) means the pixels follow the palette.
    return DecodeAt(source, head, base + FileHeaderSize, offset ? std::optional<u64>(offset) : std::nullopt,
                    "file");
}

TDecodedBitmap DecodeBmp(const std::uint8_t* data, std::size_t size)
{
    TMemorySource source(data, size);
    return DecodeBmp(source);
}

TDecodedBitmap DecodeDib(const std::uint8_t* data, std::size_t size)
{
    TMemorySource source(data, size);
    return DecodeAt(source, HeadOf(source), 0, std::nullopt, "data");
}
