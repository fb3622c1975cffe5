// bplhost: the IDE's side as a command-line program. It shows a package's metadata, loads it and
// runs its registration, lists what the package put on the palette and in the designer, shows a
// component as the Object Inspector does and runs a property's editor on it.
#include "CommandLine.hpp"
#include "Commands.hpp"
#include "Console.hpp"
#include "DesignerCommands.hpp"
#include "SysUtils.hpp"

#include <cstdlib>
#include <vector>

namespace {
int Usage()
{
    WriteErr(u"usage: bplhost info PKG [--json]\n"
             u"       bplhost load PKG [--trace] [--json]\n"
             u"       bplhost inspect PKG CLASS [--json]\n"
             u"       bplhost edit PKG CLASS PROPERTY [--input SCRIPT] [--form FILE]\n"
             u"                    [--code-page N] [--json]\n"
             u"       bplhost picture FILE [--rgba OUT]\n"
             u"       bplhost design PKG [--form FILE]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // The arguments become the platform's strings here, once.
    const std::vector<String> argList = CommandLineArguments(argc, argv);

    TOptions options;
    std::vector<String> args;
    for (std::size_t i = 0; i < argList.size(); ++i) {
        const String& arg = argList[i];
        const bool hasValue = i + 1 < argList.size();
        if (arg == u"--json")
            options.Json = true;
        else if (arg == u"--trace")
            options.Trace = true;
        else if (arg == u"--input" && hasValue)
            options.Input = argList[++i];
        else if (arg == u"--form" && hasValue)
            options.Form = argList[++i];
        else if (arg == u"--code-page" && hasValue)
            options.CodePage = std::atoi(UTF8Encode(argList[++i]).c_str());
        else if (arg == u"--rgba" && hasValue)
            options.Rgba = argList[++i];
        else if (arg.rfind(u"--", 0) == 0)
            return Usage();
        else
            args.push_back(arg);
    }
    if (args.size() < 2)
        return Usage();
    const String& command = args[0];
    if (command == u"info" && args.size() == 2)
        return RunCommand([&] { return InfoCommand(args[1], options); });
    if (command == u"load" && args.size() == 2)
        return RunCommand([&] { return LoadCommand(args[1], options); });
    if (command == u"inspect" && args.size() == 3)
        return RunCommand([&] { return InspectCommand(args[1], args[2], options); });
    if (command == u"edit" && args.size() == 4)
        return RunCommand([&] { return EditCommand(args[1], args[2], args[3], options); });
    if (command == u"design" && args.size() == 2)
        return RunCommand([&] { return DesignCommand(args[1], options); });
    if (command == u"picture" && args.size() == 2)
        return RunCommand([&] { return PictureCommand(args[1], options); });
    return Usage();
}
