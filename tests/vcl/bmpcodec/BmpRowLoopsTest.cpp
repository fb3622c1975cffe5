// The decoder's row loops, one for each pixel layout, against a plain reading of each pixel from the
// same bytes and against stb_image; images of many widths, so that every loop ends at every place its
// unrolled or vector steps can leave it. Run-length streams against painting them one pixel at a
// time. And the decoder reading a source a view at a time against reading the same bytes whole: the
// corpus, and files larger than a view.
#include "BmpDecoder.hpp"
#include "DecodeOutcome.hpp"
#include "DibBuilder.hpp"
#include "GraphicsErrors.hpp"
#include "XorShift.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#ifndef BMPSUITE_DIR
#define BMPSUITE_DIR "/work/shared/bmpsuite"
#endif

namespace {

using namespace dib;

// Every test draws its images from the same sequence.
constexpr std::uint32_t Seed = 0x2545F491u;

// A pixel layout: the header that carries it and the masks it has.
struct TLayout
{
    const char* Name;
    std::uint32_t HeaderSize;
    std::uint32_t BitCount;
    std::uint32_t Compression;
    std::vector<std::uint32_t> Masks; // as stored; empty for the defaults
    std::uint32_t PaletteSize = 0;
};

const TLayout Layouts[] = {
    {"1-bit palette", 40, 1, BiRgb, {}, 2},
    {"2-bit palette", 40, 2, BiRgb, {}, 3}, // index 3 lies beyond the palette
    {"4-bit palette", 40, 4, BiRgb, {}, 16},
    {"8-bit palette, 200 colours", 40, 8, BiRgb, {}, 200},
    {"24-bit", 40, 24, BiRgb, {}},
    {"32-bit uncompressed", 40, 32, BiRgb, {}},
    {"32-bit BGRA bit fields", 124, 32, BiBitFields, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
    {"32-bit RGB bytes, no alpha", 40, 32, BiBitFields, {0x000000FF, 0x0000FF00, 0x00FF0000}},
    {"32-bit ARGB bytes", 56, 32, BiBitFields, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
    {"32-bit 10-10-10-2", 56, 32, BiBitFields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
    {"32-bit 24-bit red, 8-bit green", 40, 32, BiBitFields, {0x00FFFFFF, 0xFF000000, 0}},
    {"16-bit 5-5-5 uncompressed", 40, 16, BiRgb, {}},
    {"16-bit 5-6-5", 40, 16, BiBitFields, {0xF800, 0x07E0, 0x001F}},
    {"16-bit 4-4-4-4", 56, 16, BiBitFields, {0x0F00, 0x00F0, 0x000F, 0xF000}},
    {"16-bit 1-5-5-5", 56, 16, BiBitFields, {0x7C00, 0x03E0, 0x001F, 0x8000}},
    {"16-bit 3-3-2 and 8-bit alpha", 56, 16, BiBitFields, {0x00E0, 0x001C, 0x0003, 0xFF00}},
    {"16-bit 7-4-5", 40, 16, BiBitFields, {0xFE00, 0x01E0, 0x001F}},
    {"16-bit red and blue, no green", 40, 16, BiBitFields, {0x7C00, 0, 0x001F}},
    {"16-bit 10-bit red, 6-bit blue", 40, 16, BiBitFields, {0xFFC0, 0, 0x003F}},
    {"16-bit masks with gaps", 40, 16, BiBitFields, {0x0005, 0x000A, 0xFFF0}},
};

std::uint32_t Le(const std::uint8_t* p, unsigned bytes)
{
    std::uint32_t v = 0;
    for (unsigned i = bytes; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

// A channel read bit by bit and scaled as round(v * 255 / (2^n - 1)), in floating point.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask, std::uint32_t empty)
{
    std::uint64_t v = 0;
    unsigned n = 0;
    for (unsigned bit = 0; bit < 32; ++bit)
        if (mask >> bit & 1)
            v |= std::uint64_t(pixel >> bit & 1) << n++;
    if (n == 0)
        return empty;
    return static_cast<std::uint32_t>(
        std::floor(double(v) * 255.0 / double((std::uint64_t(1) << n) - 1) + 0.5));
}

// What pixel (x, y) of the file must decode to, y counted from the top.
std::uint32_t Expected(const TLayout& l, const std::vector<std::uint32_t>& palette, const Bytes& pixels,
                       int width, int height, int x, int y)
{
    const std::size_t stride = (std::size_t(width) * l.BitCount + 31) / 32 * 4;
    const std::uint8_t* row = pixels.data() + std::size_t(height - 1 - y) * stride;
    if (l.BitCount <= 8) {
        const std::size_t bit = std::size_t(x) * l.BitCount;
        const unsigned index = row[bit / 8] >> (8 - l.BitCount - bit % 8) & ((1u << l.BitCount) - 1);
        return index < palette.size() ? Opaque(palette[index]) : 0xFF000000u;
    }
    if (l.BitCount == 24) {
        const std::uint8_t* p = row + 3 * std::size_t(x);
        return p[2] | p[1] << 8 | p[0] << 16 | 0xFF000000u;
    }
    const std::uint32_t p = Le(row + std::size_t(x) * (l.BitCount / 8), l.BitCount / 8);
    std::vector<std::uint32_t> masks = l.Masks;
    if (masks.empty())
        masks = l.BitCount == 16 ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F}
                                 : std::vector<std::uint32_t>{0x00FF0000, 0x0000FF00, 0x000000FF};
    masks.resize(4, 0);
    return Channel(p, masks[0], 0) | Channel(p, masks[1], 0) << 8 | Channel(p, masks[2], 0) << 16 |
           Channel(p, masks[3], 255) << 24;
}

struct TSample
{
    Bytes File;
    std::vector<std::uint32_t> Palette;
    Bytes Pixels;
};

TSample MakeSample(const TLayout& l, int width, int height, TXorShift& rnd)
{
    TSample s;
    for (std::uint32_t i = 0; i < l.PaletteSize; ++i)
        s.Palette.push_back(rnd.Next() & 0xFFFFFF);
    const std::size_t stride = (std::size_t(width) * l.BitCount + 31) / 32 * 4;
    s.Pixels = rnd.Fill(stride * std::size_t(height)); // padding bytes too: the loops must ignore them
    s.File = Bmp(TDib(l.HeaderSize, width, height, 1, l.BitCount, l.Compression, l.PaletteSize, l.Masks,
                      s.Palette, s.Pixels));
    return s;
}

TEST(BmpRowLoops, EachLayoutDecodesEveryPixelAsReadOneByOne)
{
    TXorShift rnd(Seed);
    // Narrow images end the loops at every step, short ones without the tables of scaled channels or
    // of the pixels of each byte of indices, tall ones (at least 4096 pixels) with them; the large one
    // has enough pixels for every table.
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= 21; ++w) {
        sizes.push_back({w, 2});
        sizes.push_back({w, 4096 / w + 1});
    }
    sizes.push_back({67, 3});
    sizes.push_back({150, 40});
    for (const TLayout& l : Layouts)
        for (const auto& [w, h] : sizes) {
            const TSample s = MakeSample(l, w, h, rnd);
            TDecodedBitmap image;
            try {
                image = DecodeBmp(s.File.data(), s.File.size());
            } catch (const EInvalidGraphic& e) {
                FAIL() << l.Name << " " << w << " x " << h << ": " << UTF8Encode(e.Message);
            }
            ASSERT_EQ(image.Pixels.size(), std::size_t(w) * std::size_t(h)) << l.Name;
            int wrong = 0;
            for (int y = 0; y < h && wrong < 3; ++y)
                for (int x = 0; x < w && wrong < 3; ++x) {
                    const std::uint32_t want = Expected(l, s.Palette, s.Pixels, w, h, x, y);
                    const std::uint32_t got = image.Pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                    if (got != want) {
                        ++wrong;
                        ADD_FAILURE() << l.Name << " " << w << " x " << h << ": pixel (" << x << ", " << y
                                      << ") is " << std::hex << got << ", not " << want;
                    }
                }
        }
}

TEST(BmpRowLoops, LayoutsStbImageReadsDecodeAsItDoes)
{
    const char* const shared[] = {"1-bit palette",          "4-bit palette", "24-bit",
                                  "32-bit BGRA bit fields", "16-bit 5-6-5",  "16-bit 5-5-5 uncompressed"};
    TXorShift rnd(Seed);
    for (const TLayout& l : Layouts) {
        if (std::none_of(std::begin(shared), std::end(shared),
                         [&](const char* n) { return l.Name == std::string(n); }))
            continue;
        for (const auto& [w, h] : {std::pair{37, 23}, std::pair{64, 64}, std::pair{5, 1}}) {
            const TSample s = MakeSample(l, w, h, rnd);
            const TDecodedBitmap ours = DecodeBmp(s.File.data(), s.File.size());
            int sw = 0, sh = 0, n = 0;
            std::unique_ptr<stbi_uc, void (*)(void*)> theirs(
                stbi_load_from_memory(s.File.data(), int(s.File.size()), &sw, &sh, &n, 4), stbi_image_free);
            ASSERT_TRUE(theirs) << l.Name << ": " << stbi_failure_reason();
            ASSERT_EQ(sw, w);
            ASSERT_EQ(sh, h);
            for (std::size_t i = 0; i < ours.Pixels.size(); ++i) {
                const stbi_uc* p = theirs.get() + 4 * i;
                const std::uint32_t want = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
                // stb_image widens 5- and 6-bit channels by repeating their top bits, which is off by
                // one from rounding v * 255 / (2^n - 1) for some values; byte channels must be equal.
                const int tolerance = l.BitCount == 16 ? 1 : 0;
                for (int shift = 0; shift < 32; shift += 8)
                    ASSERT_LE(std::abs(int(ours.Pixels[i] >> shift & 0xFF) - int(want >> shift & 0xFF)),
                              tolerance)
                        << l.Name << " " << w << " x " << h << ", pixel " << i << ": " << std::hex
                        << ours.Pixels[i] << " against " << want;
            }
        }
    }
}

TEST(BmpRowLoops, EightBitPaletteFillsAllIndices)
{
    // All 256 indices of a full palette, then beyond a palette of 200 (black).
    TXorShift rnd(Seed);
    Bytes pixels(256);
    for (int i = 0; i < 256; ++i)
        pixels[std::size_t(i)] = std::uint8_t(i);
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(rnd.Next() & 0xFFFFFF);
    const Bytes file = Bmp(TDib(40, 256, 1, 1, 8, BiRgb, 256, {}, palette, pixels));
    const TDecodedBitmap image = DecodeBmp(file.data(), file.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(image.Pixels[std::size_t(i)], Opaque(palette[std::size_t(i)])) << "index " << i;
}

// ---------------------------------------------------------------------------------------------------
// Run-length streams

// A run-length stream painted as the format describes it, one opcode and one pixel at a time, onto
// an image that starts with the colour of unpainted pixels everywhere.
std::vector<std::uint32_t> PaintedOneByOne(std::uint32_t bits, int w, int h,
                                           const std::vector<std::uint32_t>& palette, const Bytes& stream)
{
    auto colour = [&](unsigned i) { return i < palette.size() ? Opaque(palette[i]) : 0xFF000000u; };
    std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h), bits == 24 ? 0xFF000000u : colour(0));
    std::size_t at = 0;
    auto next = [&](unsigned& v) {
        if (at >= stream.size())
            return false;
        v = stream[at++];
        return true;
    };
    long x = 0, y = 0;
    auto put = [&](std::uint32_t c) {
        if (x < w)
            out[std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)] = c;
        ++x;
    };
    while (y < h) {
        unsigned count = 0, value = 0;
        if (!next(count) || !next(value))
            break;
        if (count > 0) {
            unsigned g = 0, r = 0;
            if (bits == 24 && (!next(g) || !next(r)))
                break;
            for (unsigned i = 0; i < count; ++i)
                put(bits == 24  ? Opaque(r << 16 | g << 8 | value)
                    : bits == 8 ? colour(value)
                                : colour(i % 2 ? value & 15 : value >> 4));
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
            continue;
        }
        if (value == 1)
            break;
        if (value == 2) {
            unsigned dx = 0, dy = 0;
            if (!next(dx) || !next(dy))
                break;
            x += long(dx);
            y += long(dy);
            continue;
        }
        bool ended = false;
        unsigned byte = 0;
        for (unsigned i = 0; i < value && !ended; ++i) {
            if (bits == 8) {
                ended = !next(byte);
                if (!ended)
                    put(colour(byte));
            } else if (bits == 4) {
                ended = i % 2 == 0 && !next(byte);
                if (!ended)
                    put(colour(i % 2 ? byte & 15 : byte >> 4));
            } else {
                unsigned b = 0, g = 0, r = 0;
                ended = !next(b) || !next(g) || !next(r);
                if (!ended)
                    put(Opaque(r << 16 | g << 8 | b));
            }
        }
        if (ended)
            break;
        const unsigned bytes = bits == 8 ? value : bits == 4 ? (value + 1) / 2 : 3 * value;
        if (bytes % 2 && at < stream.size())
            ++at;
    }
    return out;
}

// A stream of every kind of opcode at random: runs that end inside the row, at its edge and past it,
// ends of line, deltas within the image and past its top, now and then an end of bitmap.
Bytes RandomRleStream(std::uint32_t bits, int w, TXorShift& rnd)
{
    Bytes s;
    const int opcodes = rnd.Between(1, 60);
    for (int i = 0; i < opcodes; ++i) {
        const unsigned kind = rnd.Next() % 16;
        if (kind < 6) {
            s.push_back(std::uint8_t(rnd.Between(1, kind == 0 ? 255 : w + 2)));
            for (unsigned k = 0; k < (bits == 24 ? 3u : 1u); ++k)
                s.push_back(std::uint8_t(rnd.Next()));
        } else if (kind < 12) {
            const unsigned n = unsigned(rnd.Between(3, kind == 6 ? 255 : w + 4));
            s.push_back(0);
            s.push_back(std::uint8_t(n));
            const unsigned bytes = bits == 8 ? n : bits == 4 ? (n + 1) / 2 : 3 * n;
            for (unsigned k = 0; k < bytes; ++k)
                s.push_back(std::uint8_t(rnd.Next()));
            if (bytes % 2)
                s.push_back(0);
        } else if (kind < 14) {
            s.push_back(0);
            s.push_back(0);
        } else if (kind == 14) {
            s.push_back(0);
            s.push_back(2);
            s.push_back(std::uint8_t(rnd.Between(0, w + 3)));
            s.push_back(std::uint8_t(rnd.Next() % 8 == 0 ? rnd.Between(0, 255) : rnd.Between(0, 2)));
        } else if (rnd.Next() % 4 == 0) {
            s.push_back(0);
            s.push_back(1);
        }
    }
    return s;
}

TEST(BmpRunLength, RandomStreamsDecodeAsPaintedOneByOne)
{
    TXorShift rnd(Seed);
    for (std::uint32_t bits : {8u, 4u, 24u})
        for (int i = 0; i < 600; ++i) {
            const int w = rnd.Between(1, 40), h = rnd.Between(1, 12);
            std::vector<std::uint32_t> palette;
            if (bits != 24)
                for (int k = rnd.Between(1, 1 << bits); k > 0; --k)
                    palette.push_back(rnd.Next() & 0xFFFFFF);
            Bytes stream = RandomRleStream(bits, w, rnd);
            if (stream.empty()) // a file with no pixel data at all is refused
                stream = {0, 1};
            if (rnd.Next() % 4 == 0) // cut short anywhere, in the middle of an opcode too
                stream.resize(std::size_t(rnd.Between(1, int(stream.size()))));
            const std::uint32_t compression = bits == 8 ? BiRle8 : bits == 4 ? BiRle4 : Os2Rle24;
            const Bytes file = Bmp(TDib(bits == 24 ? 64 : 40, w, h, 1, bits, compression,
                                        std::uint32_t(palette.size()), {}, palette, stream));
            const TOutcome o = Attempt([&] { return DecodeBmp(file.data(), file.size()); });
            ASSERT_TRUE(o.Image) << o.Error;
            const std::vector<std::uint32_t> got(o.Image->Pixels.begin(), o.Image->Pixels.end());
            ASSERT_EQ(got, PaintedOneByOne(bits, w, h, palette, stream))
                << "RLE" << bits << " " << w << " x " << h << ", case " << i;
        }
}

// ---------------------------------------------------------------------------------------------------
// Reading a view at a time

// A source that copies each view into a buffer of its own of exactly that size and frees the one before:
// under the address sanitizer, a read past a view or of a view given up is caught.
class TTrickleSource final : public TByteSource
{
public:
    explicit TTrickleSource(const Bytes& bytes) : FBytes(bytes) {}
    std::uint64_t Size() const override { return FBytes.size(); }
    const std::uint8_t* View(std::uint64_t offset, std::size_t count) override
    {
        CheckInside(offset, count);
        FView = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(count, 1));
        std::copy_n(FBytes.begin() + std::ptrdiff_t(offset), count, FView.get());
        ++Views;
        return FView.get();
    }
    int Views = 0;

private:
    const Bytes& FBytes;
    std::unique_ptr<std::uint8_t[]> FView;
};

void ExpectSameInPieces(const Bytes& file, const std::string& name, int minViews = 0)
{
    const TOutcome whole = Attempt([&] { return DecodeBmp(file.data(), file.size()); });
    TTrickleSource source(file);
    const TOutcome pieces = Attempt([&] { return DecodeBmp(source); });
    ASSERT_EQ(whole.Error, pieces.Error) << name;
    ASSERT_EQ(bool(whole.Image), bool(pieces.Image)) << name;
    if (whole.Image) {
        EXPECT_EQ(whole.Image->Width, pieces.Image->Width) << name;
        EXPECT_EQ(whole.Image->Height, pieces.Image->Height) << name;
        EXPECT_TRUE(whole.Image->Pixels == pieces.Image->Pixels) << name;
    }
    EXPECT_GE(source.Views, minViews) << name;
}

Bytes Prefix(const Bytes& b, std::size_t n)
{
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(BmpInPieces, EveryCorpusFileDecodesAsFromWholeBytes)
{
    int files = 0;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(BMPSUITE_DIR) / folder))
            if (entry.path().extension() == ".bmp") {
                ExpectSameInPieces(ReadAll(entry.path()), entry.path().string());
                ++files;
            }
    EXPECT_GT(files, 50);
}

TEST(BmpInPieces, LargeFilesAreReadInSeveralViews)
{
    TXorShift rnd(Seed);
    // Uncompressed rows: 1200 x 300 at 24 bits is 3600 bytes a row, several views of rows.
    const TLayout rgb = {"24-bit", 40, 24, BiRgb, {}};
    ExpectSameInPieces(MakeSample(rgb, 1200, 300, rnd).File, "24-bit 1200 x 300", 4);
    // One row larger than a view.
    ExpectSameInPieces(MakeSample(rgb, 100000, 2, rnd).File, "24-bit 100000 x 2", 2);

    // Run-length streams of several windows, their absolute runs and escapes falling across window
    // ends at every offset; then the same streams cut short inside a window and at its end.
    for (std::uint32_t bits : {8u, 4u}) {
        Bytes stream;
        for (int row = 0; row < 1000; ++row) {
            for (int x = 0; x < 600;) {
                const int n = 3 + int(rnd.Next() % 60);
                const int take = std::min(n, 600 - x);
                if (take < 3 || rnd.Next() % 2) {
                    stream.push_back(std::uint8_t(take));
                    stream.push_back(std::uint8_t(rnd.Next()));
                } else {
                    stream.push_back(0);
                    stream.push_back(std::uint8_t(take));
                    const int bytes = bits == 8 ? take : (take + 1) / 2;
                    for (int i = 0; i < bytes; ++i)
                        stream.push_back(std::uint8_t(rnd.Next()));
                    if (bytes & 1)
                        stream.push_back(0);
                }
                x += take;
            }
            stream.push_back(0);
            stream.push_back(row % 50 == 7 ? 2 : 0); // now and then a delta instead of an end of line
            if (row % 50 == 7) {
                stream.push_back(3);
                stream.push_back(1);
            }
        }
        stream.push_back(0);
        stream.push_back(1);
        std::vector<std::uint32_t> palette;
        for (std::uint32_t i = 0; i < (1u << bits); ++i)
            palette.push_back(rnd.Next() & 0xFFFFFF);
        const Bytes file =
            Bmp(TDib(40, 600, 1000, 1, bits, bits == 8 ? BiRle8 : BiRle4, 0, {}, palette, stream));
        ASSERT_GT(stream.size(), std::size_t(150) << 10); // more than two windows
        const std::string name = "RLE" + std::to_string(bits);
        ExpectSameInPieces(file, name, 3);
        for (std::size_t cut : {std::size_t(70000), std::size_t(65536 + 1078), file.size() - 1})
            ExpectSameInPieces(Prefix(file, cut), name + " cut at " + std::to_string(cut));
    }
}

} // namespace
