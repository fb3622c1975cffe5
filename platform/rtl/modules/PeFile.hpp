// Reader of a PE module file's headers, to refuse a file that the OS's loader should not map, and of
// its import directory, to know the modules that the loader maps along with it: the file is outside
// bytes, and every offset and size is checked against the file.
#pragma once

#include "SysUtils.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads `size` bytes at `offset` of the file into `to`; only ranges inside the file are asked for.
using TPeRead = std::function<void(std::uint64_t offset, std::size_t size, std::uint8_t* to)>;

// Raises EPackageError when the file of `size` bytes is not a PE DLL whose headers, section table
// and sections lie inside the file, or, for a non-zero `machine` (the COFF machine of this process),
// when it is built for another machine or bitness.
void CheckPeModule(std::uint64_t size, const TPeRead& read, std::uint16_t machine);

// The names of the modules that the file's import directory names, in its order, as the loader reads
// them: up to the first descriptor without a name or without an address table. Delay-loaded imports
// are not among them: the loader maps those only when called. Raises EPackageError for a directory,
// descriptor or name outside the file's sections, and for more names or longer ones than any
// module has.
std::vector<std::string> ReadPeImports(std::uint64_t size, const TPeRead& read);
