// A small PNG reader for the tests' reference renderings: non-interlaced images of every colour type
// and bit depth, with tRNS transparency. Throws std::runtime_error on anything else or on damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPngImage
{
    int Width = 0;
    int Height = 0;
    // Width * Height pixels, top row first, each R | G << 8 | B << 16 | A << 24. Samples of 16 bits are
    // reduced to 8 as round(v * 255 / 65535).
    std::vector<std::uint32_t> Pixels;
};

TPngImage ReadPng(const std::vector<std::uint8_t>& file);
TPngImage ReadPngFile(const std::string& path);
