// The readers of a Windows module file: its headers' check, its import directory and its resource
// directory. Any file gives an answer or raises EPackageError, and a resource lookup raises
// EResNotFound; no read is asked for outside the file, the import names are bounded and hold no NUL,
// and a resource found lies inside the bytes of its section.
#include "Classes.hpp"
#include "PeFile.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TPeRead read = [&](std::uint64_t offset, std::size_t count, std::uint8_t* to) {
        if (offset > size || count > size - offset)
            std::abort(); // a range outside the file was asked for
        std::memcpy(to, data + offset, count);
    };
    for (std::uint16_t machine : {std::uint16_t{0}, std::uint16_t{0x8664}, std::uint16_t{0x14C}})
        try {
            CheckPeModule(size, read, machine);
        } catch (const EPackageError&) {
        }
    try {
        for (const std::string& name : ReadPeImports(size, read))
            if (name.size() > 260 || name.find('\0') != std::string::npos)
                std::abort();
    } catch (const EPackageError&) {
    }
    TPeResourceSection section;
    try {
        if (!FindPeResourceSection(size, read, section))
            return 0;
    } catch (const EPackageError&) {
        return 0;
    }
    if (section.Offset > size || section.Size > size - section.Offset)
        std::abort();
    // A copy of its own, so that a read past it is the sanitizer's finding.
    const std::vector<std::uint8_t> bytes(data + section.Offset, data + section.Offset + section.Size);
    const TResId lookups[][2] = {{TResId::Of(RT_RCDATA_ID), TResId::Of(u"PACKAGEINFO")},
                                 {TResId::Of(RT_RCDATA_ID), TResId::Of(u"packageinfo")},
                                 {TResId::Of(RT_VERSION_ID), TResId::Of(1)},
                                 {TResId::Of(u"TYPE"), TResId::Of(u"NAME")}};
    for (const auto& lookup : lookups)
        for (int language : {-1, 0, 1033})
            try {
                TResourceBytes found;
                if (FindInPeResources(bytes.data(), bytes.size(), section.Address, lookup[0], lookup[1],
                                      language, found) &&
                    (found.Data < bytes.data() || found.Size > bytes.size() ||
                     found.Data - bytes.data() > static_cast<std::ptrdiff_t>(bytes.size() - found.Size)))
                    std::abort();
            } catch (const EResNotFound&) {
            }
    return 0;
}
