// Reader of an ELF module file's section table, to find the resource image that a native module
// embeds without loading the module or reading the rest of its file, and of its dynamic section, to
// know the modules that the loader maps along with it. The file is outside bytes: every offset,
// size and name is checked against the file, and bad data raises EPackageError naming the field.
#pragma once

#include "SysUtils.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The section that holds a native module's compiled resource file (.res image).
inline constexpr const char* ElfResourceSection = ".bpl_resources";

struct TElfSpan
{
    std::size_t Offset = 0;
    std::size_t Size = 0;
};

// Finds the named section's bytes in a little-endian ELF file (32- or 64-bit). Returns false when
// the file is a well-formed ELF file without that section.
bool FindElfSection(const std::uint8_t* file, std::size_t size, const char* name, TElfSpan& out);

// Reads `size` bytes at `offset` of the file into `to`. Only ranges that lie inside the file are
// asked for; it raises when the bytes cannot be read.
using TElfRead = std::function<void(std::uint64_t offset, std::size_t size, std::uint8_t* to)>;

// The same, reading from a file of `size` bytes only its header, its section table and its
// section-name table.
bool FindElfSection(std::uint64_t size, const TElfRead& read, const char* name, TElfSpan& out);

// What the loader of this process maps: the ELF class (1 for 32-bit, 2 for 64-bit) and machine.
struct TElfMachine
{
    std::uint8_t Class = 0;
    std::uint16_t Machine = 0;
};

// Refuses, with EPackageError, a file that the loader must not map: one that is not a little-endian
// shared object of this class and machine, or whose program headers, segments, section table or
// sections do not lie inside the file (a truncated module would fault once mapped).
void CheckElfModule(std::uint64_t size, const TElfRead& read, const TElfMachine& expected);

// What the dynamic section names of the modules that the loader maps along with this one.
struct TElfDependencies
{
    std::vector<std::string> Needed; // DT_NEEDED, in the file's order
    // The folders searched for them, as written ("$ORIGIN" not replaced): DT_RUNPATH's, searched
    // after LD_LIBRARY_PATH, or where there is none DT_RPATH's, searched before it.
    std::vector<std::string> SearchPath;
    bool IsRunPath = false;
};

// Reads the dependencies from the dynamic segment, as the loader finds it: through the program
// headers, its string table located by address in a loaded segment's file bytes. A file without a
// dynamic segment has none. Raises EPackageError for a segment, table or name outside the file or
// its table, and for more names or longer ones than any module has.
TElfDependencies ReadElfDependencies(std::uint64_t size, const TElfRead& read);
