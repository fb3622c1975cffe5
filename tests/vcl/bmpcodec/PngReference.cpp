#include "PngReference.hpp"

#include <stb_image.h>

#include <memory>
#include <stdexcept>

TPngImage ReadPngFile(const std::string& path)
{
    // Read at 16 bits a sample, so that 16-bit files keep their precision until the rounding below;
    // 8-bit samples come back as v * 257 and round to themselves.
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_us, void (*)(void*)> samples(
        stbi_load_16(path.c_str(), &width, &height, &channels, 4), stbi_image_free);
    if (!samples)
        throw std::runtime_error("PNG " + path + ": " + stbi_failure_reason());
    TPngImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const stbi_us* s = samples.get();
    for (std::uint32_t& pixel : image.Pixels) {
        pixel = 0;
        for (int c = 0; c < 4; ++c, ++s)
            pixel |= static_cast<std::uint32_t>((*s * 255u + 32767u) / 65535u) << (8 * c);
    }
    return image;
}
