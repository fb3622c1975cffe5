// PNG decoding for the tests: chunk parsing with CRC checks, zlib inflation, scanline unfiltering and
// sample expansion.
#include "PngTestReader.hpp"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Never returns, which is why a switch below can end its default case with this call and no break.
[[noreturn]] void Bad(const std::string& why)
{
    throw std::runtime_error("PNG: " + why);
}

// Each byte is widened before its shift: as a promoted int, a first byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Inflates the whole stream in one call into a buffer of exactly the expected size. A longer
// stream does not reach Z_STREAM_END and a shorter one leaves `produced` too small, so both are
// refused.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& in, std::size_t expected)
{
    std::vector<std::uint8_t> out(expected);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Bad("inflateInit failed");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    // Released before the check, because Bad throws and zlib's state would otherwise leak.
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != expected)
        Bad("image data does not inflate to " + std::to_string(expected) + " bytes");
    return out;
}

// Picks the neighbour nearest to a + b - c; on a tie a wins over b, and b over c. For a = 50, b =
// 60, c = 58 the estimate is 52, the distances are 2, 8 and 6, and the result is 50.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

} // namespace

TPngImage ReadPng(const std::vector<std::uint8_t>& file)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin()))
        Bad("missing signature");
    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1;
    std::vector<std::uint8_t> idat, plte, trns;
    bool ended = false;
    // Only IEND ends the loop, so a file that stops without one fails the size check. `pos` never
    // passes the end of the file, which keeps the subtraction below from wrapping.
    for (std::size_t pos = 8; !ended;) {
        if (file.size() - pos < 12)
            Bad("truncated chunk");
        const std::uint32_t length = Be32(&file[pos]);
        // The 12 bytes are length, type and CRC. Comparing with what is left avoids a sum that a
        // huge length could overflow.
        if (length > file.size() - pos - 12)
            Bad("chunk runs past the end");
        const std::uint8_t* type = &file[pos + 4];
        const std::uint8_t* body = type + 4;
        // The CRC covers the type and the data but not the length field, hence the 4 extra bytes
        // from `type` on.
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != Be32(body + length))
            Bad("CRC mismatch");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (length != 13)
                Bad("bad IHDR");
            width = Be32(body);
            height = Be32(body + 4);
            depth = body[8];
            colourType = body[9];
            if (body[10] != 0 || body[11] != 0 || body[12] != 0)
                Bad("unsupported compression, filter or interlace method");
        } else if (name == "PLTE") {
            plte.assign(body, body + length);
        } else if (name == "tRNS") {
            trns.assign(body, body + length);
        } else if (name == "IDAT") {
            // The IDAT chunks are pieces of a single zlib stream, so they are joined first and
            // inflated once.
            idat.insert(idat.end(), body, body + length);
        } else if (name == "IEND") {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 makes the first letter lower case and marks a chunk that a reader may skip;
            // without it the image cannot be read properly.
            Bad("unknown critical chunk " + name);
        }
        pos += 12 + length;
    }
    int channels = 0;
    switch (colourType) {
    case 0:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 3:
        channels = 1;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        // Also reached when there was no IHDR, since colourType is then still -1.
        Bad("unknown colour type");
    }
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16)
        Bad("unsupported dimensions");
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        Bad("unknown bit depth");
    const std::size_t bitsPerPixel = std::size_t(channels) * depth;
    // Rows are rounded up to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes.
    const std::size_t stride = (width * bitsPerPixel + 7) / 8;
    // The filters look back by whole bytes, at least one even when several pixels share a byte;
    // 16-bit RGB gives 6.
    const std::size_t bpp = std::max<std::size_t>(1, bitsPerPixel / 8);
    // Each row is preceded by its filter byte, hence stride + 1.
    std::vector<std::uint8_t> raw = Inflate(idat, (stride + 1) * height);

    // The row above the first one counts as zeros.
    std::vector<std::uint8_t> prev(stride, 0), line(stride);
    TPngImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Pixels.resize(std::size_t(width) * height);
    const std::uint32_t maxSample = (1u << depth) - 1;
    // Reads from the current `line`, so the row must be unfiltered first. Small samples are packed
    // from the high bits down: at depth 2, pixel 1 starts at bit 2 and is shifted right by 4.
    auto sample = [&](std::size_t x, int c) -> std::uint32_t {
        const std::size_t index = x * channels + c;
        if (depth == 16)
            return std::uint32_t(line[index * 2]) << 8 | line[index * 2 + 1];
        if (depth == 8)
            return line[index];
        const std::size_t bit = index * depth;
        return (line[bit / 8] >> (8 - depth - bit % 8)) & maxSample;
    };
    // Scales to 0..255 with rounding, in integers: at depth 2 a sample of 1 gives (510 + 3) / 6 =
    // 85.
    auto to8 = [&](std::uint32_t v) { return (v * 510 + maxSample) / (2 * maxSample); };
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = &raw[y * (stride + 1)];
        const int filter = src[0];
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= bpp ? line[i - bpp] : 0;
            const int b = prev[i];
            const int c = i >= bpp ? prev[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = Paeth(a, b, c);
                break;
            default:
                Bad("unknown filter");
            }
            // The sum is taken modulo 256, as the filters define it; the cast drops the carry.
            line[i] = static_cast<std::uint8_t>(src[1 + i] + predicted);
        }
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t r = 0, g = 0, b = 0, alpha = 255;
            if (colourType == 3) {
                const std::uint32_t index = sample(x, 0);
                if (3 * index + 2 >= plte.size())
                    Bad("palette index out of range");
                r = plte[3 * index];
                g = plte[3 * index + 1];
                b = plte[3 * index + 2];
                // tRNS may be shorter than the palette; the entries it does not cover stay opaque.
                if (index < trns.size())
                    alpha = trns[index];
            } else if (colourType == 0 || colourType == 4) {
                // The unscaled value is kept because the tRNS key is given at the file's own
                // depth; two 16-bit samples can scale to the same 8 bits.
                const std::uint32_t v = sample(x, 0);
                r = g = b = to8(v);
                if (colourType == 4)
                    alpha = to8(sample(x, 1));
                else if (trns.size() == 2 && v == (std::uint32_t(trns[0]) << 8 | trns[1]))
                    alpha = 0;
            } else {
                const std::array<std::uint32_t, 3> v = {sample(x, 0), sample(x, 1), sample(x, 2)};
                r = to8(v[0]);
                g = to8(v[1]);
                b = to8(v[2]);
                if (colourType == 6)
                    alpha = to8(sample(x, 3));
                else if (trns.size() == 6 && v[0] == (std::uint32_t(trns[0]) << 8 | trns[1]) &&
                         v[1] == (std::uint32_t(trns[2]) << 8 | trns[3]) &&
                         v[2] == (std::uint32_t(trns[4]) << 8 | trns[5]))
                    alpha = 0;
            }
            image.Pixels[y * width + x] = r | g << 8 | b << 16 | alpha << 24;
        }
        // The finished row becomes the one above for the next pass, without a copy.
        prev.swap(line);
        line.assign(stride, 0);
    }
    return image;
}

TPngImage ReadPngFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Bad("cannot open " + path);
    return ReadPng(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}
