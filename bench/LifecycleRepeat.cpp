// Runs the package lifecycle, or its floor, a given number of times and nothing else: for counting
// instructions (callgrind) or system calls (strace) per lifecycle, which are steady whatever else the
// machine does. One lifecycle's count is the difference between two runs, divided by the difference
// of their counts: `lifecycle_repeat ours 21` less `lifecycle_repeat ours 1`, over 20.
#include "Lifecycle.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    const bool ours = argc == 3 && std::strcmp(argv[1], "ours") == 0;
    const bool floor = argc == 3 && std::strcmp(argv[1], "floor") == 0;
    const int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if ((!ours && !floor) || count < 1) {
        std::fprintf(stderr, "usage: lifecycle_repeat ours|floor COUNT\n");
        return 2;
    }
    const std::string package =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zarnplenvo_121DU.bpl").string();
    HoldClassLibrary(package);
    const std::vector<std::string> files = PackageModuleFiles(package);
    for (int i = 0; i < count; ++i)
        ours ? RunPackageLifecycle(package) : LoadAndUnloadModules(files);
    return 0;
}
