// The peer decoders of the decode benchmark, each given a whole .bmp file in memory: stb_image to
// RGBA, gdk-pixbuf to its own pixel buffer (RGB, or RGBA where the file has alpha), SDL2_image to a
// surface of the file's own format and then converted to 32-bit RGBA, as a program would use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TPeer
{
    const char* Name;
    // Decodes and frees the result; false when the peer cannot read the file.
    bool (*Decode)(const std::uint8_t* data, std::size_t size);
    // The decoded pixels as R | G << 8 | B << 16 | A << 24 (A 255 where the peer gives none), top
    // row first; empty when the peer cannot read the file. Not timed.
    std::vector<std::uint32_t> (*Pixels)(const std::uint8_t* data, std::size_t size, int& width, int& height);
};

const std::vector<TPeer>& Peers();
