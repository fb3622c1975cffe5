// bplhost: the IDE's side as a command-line program. It shows a package's metadata, loads it and
// runs its registration, and lists what the package put on the palette and in the designer.
#include "Commands.hpp"

#include <cstdio>
#include <cstring>

namespace {
int Usage()
{
    std::fputs("usage: bplhost info PKG [--json]\n"
               "       bplhost load PKG [--trace] [--json]\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--json"))
            options.Json = true;
        else if (!std::strcmp(argv[i], "--trace"))
            options.Trace = true;
        else if (!std::strncmp(argv[i], "--", 2))
            return Usage();
        else
            args.emplace_back(argv[i]);
    }
    if (args.size() < 2)
        return Usage();
    const std::string& command = args[0];
    if (command == "info" && args.size() == 2)
        return RunCommand([&] { return InfoCommand(args[1], options); });
    if (command == "load" && args.size() == 2)
        return RunCommand([&] { return LoadCommand(args[1], options); });
    return Usage();
}
