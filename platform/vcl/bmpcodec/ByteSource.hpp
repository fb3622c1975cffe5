// Where a reader of a file's worth of bytes takes them from: memory, or a file read piece by piece,
// so that a decoder need not hold a copy of the whole file while it makes its output.
#pragma once

#include "VclApi.hpp"

#include <cstddef>
#include <cstdint>

class VCL_API TByteSource : private TUncopyable
{
public:
    virtual ~TByteSource();

    virtual std::uint64_t Size() const = 0;
    // The `count` bytes at `offset`, valid until the next call. Raises EInvalidGraphic when they do
    // not all lie inside the data (callers check first; this is the last line), and EInOutError when
    // a file cannot be read.
    virtual const std::uint8_t* View(std::uint64_t offset, std::size_t count) = 0;

protected:
    // Raises EInvalidGraphic unless [offset, offset + count) lies inside the data.
    void CheckInside(std::uint64_t offset, std::size_t count) const;
};

// Bytes that are all in memory: views point into them, nothing is copied.
class VCL_API TMemorySource final : public TByteSource
{
public:
    TMemorySource(const std::uint8_t* data, std::size_t size) : FData(data), FSize(data ? size : 0) {}

    std::uint64_t Size() const override { return FSize; }
    const std::uint8_t* View(std::uint64_t offset, std::size_t count) override
    {
        CheckInside(offset, count);
        return FData + offset;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
};
