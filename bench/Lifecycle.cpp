/*
 * Runs a package's load and unload through TPackageHost, or loads and unloads the same modules
 * bare. The bare run takes its list from the package's metadata, with the required packages ahead
 * of the package.
 */
#include "Lifecycle.hpp"

#include "PackageHost.hpp"

namespace {
std::string DirectoryOf(const std::string& file)
{
    // The separator stays, so a file name can be appended directly; a bare name gives an empty
    // directory.
    const auto slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
} // namespace

void HoldClassLibrary(const std::string& package)
{
    // Initialised on the first call only: later calls load nothing, whatever package they name.
    static const HINST held = LoadModule(UTF8Decode(DirectoryOf(package) + "vcl270.bpl"));
    (void)held;
}

void RunPackageLifecycle(const std::string& package)
{
    TPackageHost host;
    host.Load(UTF8Decode(package));
    host.Register();
    host.Unload();
}

std::vector<std::string> PackageModuleFiles(const std::string& package)
{
    const TPackageMetadata md = ReadPackageMetadata(UTF8Decode(package));
    const std::string dir = DirectoryOf(package);
    std::vector<std::string> files;
    for (const auto& req : md.Info.Requires)
        files.push_back(dir + UTF8Encode(req.Name));
    files.push_back(package);
    return files;
}

void LoadAndUnloadModules(const std::vector<std::string>& files)
{
    std::vector<HINST> modules;
    // With the room reserved, push_back cannot fail on allocation after a module has loaded and so
    // lose its handle.
    modules.reserve(files.size());
    try {
        for (const auto& f : files)
            modules.push_back(LoadModule(UTF8Decode(f)));
    } catch (...) {
        // A failed load leaves the earlier modules loaded, so they are released, last first,
        // before the exception goes on.
        while (!modules.empty()) {
            UnloadModule(modules.back());
            modules.pop_back();
        }
        throw;
    }
    while (!modules.empty()) {
        UnloadModule(modules.back());
        modules.pop_back();
    }
}
