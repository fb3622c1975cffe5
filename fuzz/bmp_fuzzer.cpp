// The bitmap decoder: any input decodes to a consistent image or raises EInvalidGraphic.
#include "BmpDecoder.hpp"
#include "GraphicsErrors.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the entry point, so that both get explored from the same inputs.
    const bool packed = size > 0 && (data[0] & 1) && data[0] != 'B';
    try {
        const TDecodedBitmap image = packed ? DecodeDib(data + 1, size - 1) : DecodeBmp(data, size);
        if (image.Width <= 0 || image.Height <= 0 ||
            image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height))
            std::abort();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
