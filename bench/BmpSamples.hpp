// Bitmap files of each kind the benchmarks decode, made at run time from a fixed seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TSampleKind
{
    Rgb24,
    Rgb32,
    BitFields32, // 124-byte header with red, green, blue and alpha masks
    BitFields565,
    Palette8,
    Palette4,
    Palette1,
    Rle8,
    Rle4
};

// Every kind, in the order the reports list them.
const std::vector<TSampleKind>& AllSampleKinds();
// A short label such as "24-bit" or "RLE8".
std::string SampleLabel(TSampleKind kind);
// The bit count of the kind's files.
int SampleBitCount(TSampleKind kind);

// A whole .bmp file of the kind, width x height pixels, bottom-up rows.
std::vector<std::uint8_t> MakeSampleBmp(TSampleKind kind, int width, int height);
