// Bitmap files of each kind the benchmarks decode. The pixels are pseudo-random, so that no decoder
// gains from repeated values; the run-length streams mix encoded and absolute runs.
#include "BmpSamples.hpp"

#include "XorShift.hpp"

#include <algorithm>

namespace {

class TWriter
{
public:
    // Appends the low bytes of v, least significant first, as BMP fields need: Put(0x1234, 2)
    // gives 34 12. At most 4 bytes, since a shift by 32 would be undefined.
    void Put(std::uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            Bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Byte(int v) { Bytes.push_back(static_cast<std::uint8_t>(v)); }
    // Overwrites four bytes already written, so at + 4 must not pass the end of Bytes.
    void PatchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            Bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t> Bytes;
};

// The run-length stream of one row of palette indices, then its end-of-line escape.
void EncodeRleRow(TWriter& out, TXorShift& rnd, int width, bool four)
{
    const int maxRun = 255;
    int x = 0;
    while (x < width) {
        const int left = width - x;
        // After a zero byte, counts 0, 1 and 2 are escapes (end of line, end of bitmap, delta), so
        // an absolute run needs at least 3 pixels. A shorter remainder must be an encoded run.
        if (rnd.Next() % 2 == 0 || left < 3) {
            const int n = std::min(left, rnd.Between(1, 64));
            out.Byte(n);
            out.Byte(static_cast<int>(rnd.Next() & 0xFF));
            x += n;
        } else {
            const int n = std::min({left, rnd.Between(3, 40), maxRun});
            out.Byte(0);
            out.Byte(n);
            // Two 4-bit indices share a byte: n = 5 takes 3 bytes, and the padding below makes it
            // 4, because absolute runs end on a 16-bit boundary.
            const int bytes = four ? (n + 1) / 2 : n;
            for (int i = 0; i < bytes; ++i)
                out.Byte(static_cast<int>(rnd.Next() & 0xFF));
            if (bytes & 1)
                out.Byte(0);
            x += n;
        }
    }
    out.Byte(0);
    out.Byte(0);
}

} // namespace

namespace {

// One row per kind supplies its label, bit count and place in the report order, so a new kind
// needs a row here.
struct TKindFacts
{
    TSampleKind Kind;
    const char* Label;
    int BitCount;
};

// Every kind, in the order the reports list them.
const TKindFacts Kinds[] = {
    {TSampleKind::Rgb24, "24-bit", 24},
    {TSampleKind::Rgb32, "32-bit", 32},
    {TSampleKind::BitFields32, "32-bit bit fields", 32},
    {TSampleKind::BitFields565, "16-bit 565", 16},
    {TSampleKind::Palette8, "8-bit palette", 8},
    {TSampleKind::Palette4, "4-bit palette", 4},
    {TSampleKind::Palette1, "1-bit palette", 1},
    {TSampleKind::Rle8, "RLE8", 8},
    {TSampleKind::Rle4, "RLE4", 4},
};

// Returns null for a kind without a row; the callers turn that into "?" or 0.
const TKindFacts* FactsOf(TSampleKind kind)
{
    for (const TKindFacts& f : Kinds)
        if (f.Kind == kind)
            return &f;
    return nullptr;
}

} // namespace

const std::vector<TSampleKind>& AllSampleKinds()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<TSampleKind> kinds = [] {
        std::vector<TSampleKind> all;
        for (const TKindFacts& f : Kinds)
            all.push_back(f.Kind);
        return all;
    }();
    return kinds;
}

std::string SampleLabel(TSampleKind kind)
{
    const TKindFacts* f = FactsOf(kind);
    return f ? f->Label : "?";
}

int SampleBitCount(TSampleKind kind)
{
    const TKindFacts* f = FactsOf(kind);
    return f ? f->BitCount : 0;
}

// Writes headers, masks, palette and pixels in file order, then patches the two sizes known only
// at the end. The fixed seed makes equal arguments give equal bytes. Width and height must be
// positive.
std::vector<std::uint8_t> MakeSampleBmp(TSampleKind kind, int width, int height)
{
    TXorShift rnd(0x9E3779B9u);
    const int bpp = SampleBitCount(kind);
    const bool rle = kind == TSampleKind::Rle8 || kind == TSampleKind::Rle4;
    // The 124-byte header holds its masks itself; the 565 kind keeps the 40-byte header and puts
    // three masks after it.
    const std::uint32_t headerSize = kind == TSampleKind::BitFields32 ? 124 : 40;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> trailingMasks;
    if (kind == TSampleKind::BitFields32)
        compression = 3;
    if (kind == TSampleKind::BitFields565) {
        compression = 3;
        trailingMasks = {0xF800, 0x07E0, 0x001F};
    }
    if (kind == TSampleKind::Rle8)
        compression = 1;
    if (kind == TSampleKind::Rle4)
        compression = 2;
    // The palette is full, 256 entries for 8 bits, so any random index is valid.
    const std::uint32_t colours = bpp <= 8 ? 1u << bpp : 0;
    // Pixel data starts after everything above it: 14 + 40 + 12 = 66 for 565, 14 + 40 + 1024 =
    // 1078 for an 8-bit palette.
    const std::uint32_t offset =
        14 + headerSize + 4 * static_cast<std::uint32_t>(trailingMasks.size()) + 4 * colours;

    TWriter f;
    f.Byte('B');
    f.Byte('M');
    f.Put(0, 4); // file size, patched below
    f.Put(0, 4);
    f.Put(offset, 4);
    f.Put(headerSize, 4);
    f.Put(static_cast<std::uint32_t>(width), 4);
    f.Put(static_cast<std::uint32_t>(height), 4);
    f.Put(1, 2);
    f.Put(static_cast<std::uint32_t>(bpp), 2);
    f.Put(compression, 4);
    f.Put(0, 4); // image size, patched below
    f.Put(2835, 4);
    f.Put(2835, 4);
    f.Put(colours, 4);
    f.Put(0, 4);
    // Fills the 84 bytes beyond the first 40: four masks (16), the colour space (4) and sixteen
    // zero fields (64).
    if (headerSize == 124) {
        for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            f.Put(m, 4);
        f.Put(0x73524742, 4); // sRGB
        for (int i = 0; i < 9 + 3 + 4; ++i)
            f.Put(0, 4);
    }
    for (std::uint32_t m : trailingMasks)
        f.Put(m, 4);
    for (std::uint32_t i = 0; i < colours; ++i)
        f.Put(rnd.Next() & 0x00FFFFFFu, 4);

    const std::size_t pixelStart = f.Bytes.size();
    if (rle) {
        for (int row = 0; row < height; ++row)
            EncodeRleRow(f, rnd, width, kind == TSampleKind::Rle4);
        // The end-of-bitmap escape, after the last row's end of line.
        f.Byte(0);
        f.Byte(1);
    } else {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
        const std::size_t stride =
            (static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp) + 31) / 32 * 4;
        f.Bytes.resize(pixelStart + stride * static_cast<std::size_t>(height));
        std::uint8_t* p = f.Bytes.data() + pixelStart;
        // Whole 4-byte steps cannot overrun, as stride is a multiple of 4; row padding gets random
        // bytes too.
        for (std::size_t i = 0; i < stride * static_cast<std::size_t>(height); i += 4) {
            const std::uint32_t v = rnd.Next();
            for (std::size_t k = 0; k < 4; ++k)
                p[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }
    f.PatchU32(2, static_cast<std::uint32_t>(f.Bytes.size()));
    // Offset 34 is the 14-byte file header plus 20 bytes into the next one.
    f.PatchU32(34, static_cast<std::uint32_t>(f.Bytes.size() - pixelStart));
    return f.Bytes;
}
