// Decoder of Windows and OS/2 device-independent bitmaps (.bmp files and packed DIBs).
#pragma once

#include "ByteSource.hpp"
#include "PixelMemory.hpp"
#include "VclApi.hpp"

#include <cstddef>
#include <cstdint>

// A decoded image: Width * Height pixels, top row first, each pixel R | G << 8 | B << 16 | A << 24.
struct TDecodedBitmap
{
    int Width = 0;
    int Height = 0;
    TPixels Pixels;
    // The bit count stored in the file (1, 2, 4, 8, 16, 24 or 32).
    int BitsPerPixel = 0;
};

// Decodes a whole .bmp file, starting with its 14-byte file header. Raises EInvalidGraphic when the data
// is malformed, truncated, implausibly large or of a kind that is not supported.
//
// Supported: core (12-byte, OS/2 1.x) headers with 3-byte palette entries; OS/2 2.x headers of 16 to 64
// bytes; info headers of 40, 52, 56, 108 and 124 bytes; 1, 2, 4, 8, 16, 24 and 32 bits per pixel;
// uncompressed, RLE8, RLE4, OS/2 RLE24, bit fields and alpha bit fields; top-down rows; single-image
// OS/2 bitmap arrays ("BA", the first image is taken). Not supported: JPEG, PNG, CMYK, Huffman 1D and
// 64-bit images.
//
// Decisions for data the format leaves open:
//  - A palette index beyond the palette's entries gives opaque black.
//  - Pixels that a run-length stream never paints (skipped by a delta, end-of-line or end-of-bitmap
//    escape, or left over when the stream is truncated) are palette entry 0, as in a zero-filled
//    bitmap; for RLE24 they are opaque black. A truncated stream ends decoding cleanly. Runs that pass
//    the right edge are clipped; painting stops once a delta or end-of-line leaves the top row.
//  - Alpha comes only from an explicit alpha mask (bit fields with a 56-byte or larger header, or alpha
//    bit fields); every other image, including 32-bit uncompressed ones, is opaque.
//  - Channels are scaled to 8 bits as round(v * 255 / (2^n - 1)); a mask with gaps gathers its bits
//    into one n-bit value; an empty mask gives 0 (opaque for alpha); overlapping masks are rejected.
//  - The pixel data offset of the file header is honoured; a palette running into it is shortened.
//    The file size field, the reserved fields, the image size field and the densities are ignored.
//  - Images larger than 256 Mi pixels are rejected, as are uncompressed images whose rows do not all
//    lie in the file; run-length images are limited to 255 pixels per byte of stream (at least 1 Mi
//    pixels) and at most 64 Mi pixels.
//
// The file is read through the source: its first bytes for the headers and palette, then the pixels a
// view of rows (or, run-length compressed, a window of the stream) at a time, so a file read piece by
// piece is never held whole.
VCL_API TDecodedBitmap DecodeBmp(TByteSource& source);
// The same for a whole file in memory.
VCL_API TDecodedBitmap DecodeBmp(const std::uint8_t* data, std::size_t size);

// Decodes a packed DIB (an info header, its masks and palette, then the pixels; no file header), as
// bitmap resources hold it. The pixels follow the palette, whose size is that which the header declares.
VCL_API TDecodedBitmap DecodeDib(const std::uint8_t* data, std::size_t size);
