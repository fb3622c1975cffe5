// Reader of a PE module file's headers, to refuse a file that the OS's loader should not map, of its
// import directory, to know the modules that the loader maps along with it, and of its resources, to
// read a package's metadata without mapping the file: the file is outside
// bytes, and every offset and size is checked against the file.
#pragma once

#include "SysInit.hpp"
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

// Where the file keeps its resource directory: the raw data of the section that holds it, from the
// directory on.
struct TPeResourceSection
{
    std::uint64_t Offset = 0;  // in the file
    std::size_t Size = 0;      // to the end of the section's raw data
    std::uint32_t Address = 0; // the directory's address relative to the image
};
// False for a file without resources; raises EPackageError for a directory outside the sections.
bool FindPeResourceSection(std::uint64_t size, const TPeRead& read, TPeResourceSection& out);

// Finds a resource in the bytes of a resource section read from the file (`bytes`, the section from
// its directory on, which lies at image address `address`): the type, name and language levels as
// the OS's loader reads them, a language of -1 taking the first. Names compare case aside. Raises
// EResNotFound for a directory, name or data entry outside the bytes.
bool FindInPeResources(const std::uint8_t* bytes, std::size_t size, std::uint32_t address, const TResId& type,
                       const TResId& name, int language, TResourceBytes& out);
