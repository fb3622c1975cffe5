// Bitmaps: decoded from .bmp files, streamed in forms as the file they came from.
#include "BmpDecoder.hpp"
#include "BmpEncoder.hpp"
#include "Filer.hpp"
#include "Graphics.hpp"
#include "GraphicsErrors.hpp"

#include <algorithm>

namespace {
constexpr std::size_t LengthFieldSize = 4;

// Lowest byte first: 36 01 00 00 (hex) gives 310. The caller makes sure that there are at least
// four bytes.
std::uint32_t ReadLength(const TBytes& data)
{
    return std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
           std::uint32_t(data[3]) << 24;
}

TBytes WithLength(const std::vector<std::uint8_t>& file)
{
    TBytes data(LengthFieldSize + file.size());
    // The inverse of ReadLength: a file of 310 bytes gets 36 01 00 00 (hex) in front.
    for (std::size_t i = 0; i < LengthFieldSize; ++i)
        data[i] = static_cast<std::uint8_t>(file.size() >> (8 * i));
    std::copy(file.begin(), file.end(), data.begin() + LengthFieldSize);
    return data;
}
} // namespace

PUBLISHED_TABLE(TBitmap)

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& source)
{
    // The file bytes go along with the pixels, so the copy is streamed as the same file.
    FFile = source.FFile;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPixels = source.FPixels;
}

void TBitmap::LoadFromBytes(const std::uint8_t* data, std::size_t size)
{
    // Decoded into a local first: if this raises, the bitmap keeps its old content.
    TDecodedBitmap image = DecodeBmp(data, size);
    FFile.assign(data, data + size);
    FWidth = image.Width;
    FHeight = image.Height;
    FPixels = std::move(image.Pixels);
}

void TBitmap::LoadFromSource(TByteSource& source)
{
    TDecodedBitmap image = DecodeBmp(source);
    // The source's bytes are not kept. A file left from an earlier load must go, or
    // DefineProperties would write that one instead of encoding the new pixels.
    FFile.clear();
    FWidth = image.Width;
    FHeight = image.Height;
    FPixels = std::move(image.Pixels);
}

TColor TBitmap::GetTransparentColor() const
{
    // An empty bitmap has no last row to index.
    if (GetEmpty())
        return clNone;
    // Pixels are R | G << 8 | B << 16 | A << 24; a colour is 0x00BBGGRR.
    const std::uint32_t p = FPixels[static_cast<std::size_t>(FHeight - 1) * static_cast<std::size_t>(FWidth)];
    // The pixel is the first of the last row, index 8 in a bitmap 4 wide and 3 high. The mask
    // drops its alpha byte.
    return static_cast<TColor>(p & 0x00FFFFFFu);
}

void TBitmap::DefineProperties(TFiler& filer)
{
    inherited::DefineProperties(filer);
    filer.DefineBinaryProperty(
        u"Data",
        [this](const TBytes& data) {
            // The size is tested first, since ReadLength reads four bytes. Ten stored bytes must
            // carry the length 6.
            if (data.size() < LengthFieldSize || ReadLength(data) != data.size() - LengthFieldSize)
                throw EInvalidGraphic(u"Bitmap data is not valid: its length field does not match the " +
                                      IntToStr(static_cast<std::int64_t>(data.size())) + u" bytes stored");
            LoadFromBytes(data.data() + LengthFieldSize, data.size() - LengthFieldSize);
        },
        [this] { return WithLength(FFile.empty() ? EncodeBmp(FWidth, FHeight, FPixels) : FFile); },
        !GetEmpty());
}
