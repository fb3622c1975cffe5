// bplhost: the IDE's side as a command-line program. It shows a package's metadata, loads it and
// runs its registration, lists what the package put on the palette and in the designer, shows a
// component as the Object Inspector does and runs a property's editor on it.
#include "Commands.hpp"
#include "DesignerCommands.hpp"

#include <cstdio>
#include <cstring>

namespace {
int Usage()
{
    std::fputs("usage: bplhost info PKG [--json]\n"
               "       bplhost load PKG [--trace] [--json]\n"
               "       bplhost inspect PKG CLASS [--json]\n"
               "       bplhost edit PKG CLASS PROPERTY [--input SCRIPT] [--form FILE] [--json]\n"
               "       bplhost picture FILE [--rgba OUT]\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--json"))
            options.Json = true;
        else if (!std::strcmp(argv[i], "--trace"))
            options.Trace = true;
        else if (!std::strcmp(argv[i], "--input") && hasValue)
            options.Input = argv[++i];
        else if (!std::strcmp(argv[i], "--form") && hasValue)
            options.Form = argv[++i];
        else if (!std::strcmp(argv[i], "--rgba") && hasValue)
            options.Rgba = argv[++i];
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
    if (command == "inspect" && args.size() == 3)
        return RunCommand([&] { return InspectCommand(args[1], args[2], options); });
    if (command == "edit" && args.size() == 4)
        return RunCommand([&] { return EditCommand(args[1], args[2], args[3], options); });
    if (command == "picture" && args.size() == 2)
        return RunCommand([&] { return PictureCommand(args[1], options); });
    return Usage();
}
