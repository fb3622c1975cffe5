// Writing pixels as a .bmp file, for a bitmap that keeps no file of its own to stream.
#pragma once

#include "BmpDecoder.hpp"

#include <cstdint>
#include <vector>

// An uncompressed .bmp file of the pixels (top row first, R | G << 8 | B << 16 | A << 24) that
// DecodeBmp reads back to the same pixels: 24 bits per pixel when every pixel is opaque, else 32-bit
// bit fields with an alpha mask in a 56-byte header.
std::vector<std::uint8_t> EncodeBmp(int width, int height, const TPixels& pixels);
