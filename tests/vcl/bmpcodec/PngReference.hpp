// The tests' reference renderings, PNG files read by stb_image. Throws std::runtime_error on a file
// it cannot read.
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

TPngImage ReadPngFile(const std::string& path);
