// Reading files of bounded size: whole, or piece by piece as a byte source.
#pragma once

#include "ByteSource.hpp"
#include "SysUtils.hpp"

#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

// Reads a whole regular file of at most `limit` bytes, checking the size before reading. Raises
// EInOutError whose message says what is wrong, for the caller to put in context.
std::vector<std::uint8_t> ReadFileBytes(const String& fileName, std::uintmax_t limit);

// A regular file of at most `limit` bytes, read where a view asks for it into one buffer that is
// reused (it grows to the largest view). Raises EInOutError as ReadFileBytes does.
class TFileSource final : public TByteSource
{
public:
    TFileSource(const String& fileName, std::uintmax_t limit);

    std::uint64_t Size() const override { return FSize; }
    const std::uint8_t* View(std::uint64_t offset, std::size_t count) override;

private:
    std::ifstream FIn;
    std::uint64_t FSize = 0;
    std::unique_ptr<std::uint8_t[]> FBuffer; // not zero-filled: every view is read in whole
    std::size_t FCapacity = 0;
};
