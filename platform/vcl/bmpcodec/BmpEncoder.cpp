/*
 * Builds the whole file in one byte vector: a scan of the alpha bytes picks the layout, which
 * fixes header size, row stride and pixel offset.
 */
#include "BmpEncoder.hpp"

#include <algorithm>

std::vector<std::uint8_t> EncodeBmp(int width, int height, const TPixels& pixels)
{
    const bool opaque =
        std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; });
    const std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    // The 56 bytes are the 40-byte header plus four 4-byte masks.
    const std::uint32_t headerSize = opaque ? 40 : 56;
    // Rows take a multiple of 4 bytes: at width 5, 15 bytes become (15 + 3) & ~3 = 16.
    const std::uint32_t stride = opaque ? (w * 3 + 3) & ~3u : w * 4;
    const std::uint32_t offset = 14 + headerSize;
    std::vector<std::uint8_t> f;
    f.reserve(offset + std::size_t(stride) * h);
    // Appends the low bytes of v, lowest first, whatever the host's byte order.
    auto put = [&f](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    f.push_back('B');
    f.push_back('M');
    put(offset + stride * h, 4);
    put(0, 4);
    put(offset, 4);
    put(headerSize, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(opaque ? 24 : 32, 2);
    put(opaque ? 0 : 3, 4); // uncompressed, or bit fields
    put(stride * h, 4);
    put(2835, 4); // 72 dots per inch
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    if (!opaque)
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            put(mask, 4);
    // A positive height means bottom-up rows, so the last row is written first.
    for (std::uint32_t row = h; row-- > 0;) {
        const std::uint32_t* src = pixels.data() + std::size_t(row) * w;
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t p = src[x];
            f.push_back(static_cast<std::uint8_t>(p >> 16)); // blue
            f.push_back(static_cast<std::uint8_t>(p >> 8));  // green
            f.push_back(static_cast<std::uint8_t>(p));       // red
            if (!opaque)
                f.push_back(static_cast<std::uint8_t>(p >> 24));
        }
        // The added bytes are zero: 1 at width 5, none at width 4.
        if (opaque)
            f.resize(f.size() + (stride - w * 3));
    }
    return f;
}
