// The reader of a native module file's section table: any file gives an answer or raises
// EPackageError, and a found section lies inside the file.
#include "ElfFile.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
