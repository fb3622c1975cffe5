// Bitmap files that tests make at run time.
#pragma once

#include "System.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The colour of the pixel at (x, y), y counted from the top, as R | G << 8 | B << 16.
using TPixelFn = std::function<std::uint32_t(int x, int y)>;

// An uncompressed 24-bit .bmp file, rows stored bottom first as the format has them.
inline std::vector<std::uint8_t> MakeBmp(int width, int height, const TPixelFn& pixel)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> f;
    auto put = [&f](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    f.push_back('B');
    f.push_back('M');
    put(54 + imageSize, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(imageSize, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixel(x, row);
            f.push_back(static_cast<std::uint8_t>(c >> 16)); // blue
            f.push_back(static_cast<std::uint8_t>(c >> 8));  // green
            f.push_back(static_cast<std::uint8_t>(c));       // red
        }
        f.resize(f.size() + (stride - static_cast<std::uint32_t>(width) * 3));
    }
    return f;
}
