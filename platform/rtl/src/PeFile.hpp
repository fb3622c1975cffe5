// Reader of a PE module file's headers, to refuse a file that the OS's loader should not map: the
// file is outside bytes, and every offset and size is checked against the file.
#pragma once

#include "SysUtils.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads `size` bytes at `offset` of the file into `to`; only ranges inside the file are asked for.
using TPeRead = std::function<void(std::uint64_t offset, std::size_t size, std::uint8_t* to)>;

// Raises EPackageError when the file of `size` bytes is not a PE DLL whose headers, section table
// and sections lie inside the file, or, for a non-zero `machine` (the COFF machine of this process),
// when it is built for another machine or bitness.
void CheckPeModule(std::uint64_t size, const TPeRead& read, std::uint16_t machine);
