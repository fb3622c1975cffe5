/*
 * Raises EInvalidGraphic for a byte range outside the source's data, as measured by the derived
 * class's Size().
 */
#include "ByteSource.hpp"

#include "GraphicsErrors.hpp"

TByteSource::~TByteSource() = default;

void TByteSource::CheckInside(std::uint64_t offset, std::size_t count) const
{
    const std::uint64_t size = Size();
    // Checking offset first keeps size - offset from wrapping; offset + count could overflow. With
    // size 10 and offset 8, count 2 passes and 3 raises.
    if (offset > size || count > size - offset)
        throw EInvalidGraphic(u"Bitmap image is not valid: " + IntToStr(static_cast<std::int64_t>(count)) +
                              u" bytes at offset " + IntToStr(static_cast<std::int64_t>(offset)) +
                              u" lie beyond the end of the data (" +
                              IntToStr(static_cast<std::int64_t>(size)) + u" bytes)");
}
