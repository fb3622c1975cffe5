// The readers of a native module file's section table and dynamic segment: any file gives an answer
// or raises EPackageError, a found section lies inside the file, and the dependency names are
// bounded and hold no NUL.
#include "ElfFile.hpp"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TElfRead read = [&](std::uint64_t offset, std::size_t count, std::uint8_t* to) {
        if (offset > size || count > size - offset)
            std::abort(); // a range outside the file was asked for
        std::memcpy(to, data + offset, count);
    };
    try {
        const TElfDependencies found = ReadElfDependencies(size, read);
        if (found.Needed.size() > 1024)
            std::abort();
        for (const std::string& name : found.Needed)
            if (name.size() > 4096 || name.find('\0') != std::string::npos)
                std::abort();
    } catch (const EPackageError&) {
    }
    for (const char* name : {ElfResourceSection, ".shstrtab", ""}) {
        TElfSpan found;
        try {
            if (FindElfSection(data, size, name, found) &&
                (found.Offset > size || found.Size > size - found.Offset))
                std::abort();
        } catch (const EPackageError&) {
            return 0;
        }
    }
    return 0;
}
