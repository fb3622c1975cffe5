// libFuzzer target for the bitmap decoder: any input must decode or raise EInvalidGraphic, within the
// sanitizers' rules. Build (outside the normal build):
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -DRTL_STATIC -DVCL_STATIC
//     -I platform/rtl/include -I platform/vcl/include fuzz/bmp_fuzzer.cpp platform/vcl/src/BmpDecoder.cpp
//     platform/vcl/src/GraphicsErrors.cpp platform/rtl/src/System.cpp platform/rtl/src/SysUtils.cpp
//     platform/rtl/src/TypInfo.cpp -o bmp_fuzzer
// and run it on a copy of the corpus: ./bmp_fuzzer -max_len=70000 corpus_dir
#include "BmpDecoder.hpp"
#include "GraphicsErrors.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the entry point, so both get explored from the same inputs.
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
