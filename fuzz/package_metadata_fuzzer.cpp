// The readers of a package's metadata resources: each reads the bytes or raises EPackageError.
#include "PackageMetadata.hpp"

#include "SysInit.hpp"

namespace {
template <class F> void Try(F&& read)
{
    try {
        read();
    } catch (const EPackageError&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Try([&] { ParsePackageInfo(data, size); });
    Try([&] { ParseDescription(data, size); });
    Try([&] { ParsePackageOptions(data, size); });
    Try([&] { ParsePlatformTargets(data, size); });
    Try([&] {
        const TVersionInfoData v = ParseVersionInfo(data, size);
        VersionText(v.FileVersion);
    });
    return 0;
}
