// bplhost: the IDE's side as a command-line program. It shows a package's metadata, loads it and
// runs its registration, lists what the package put on the palette and in the designer, shows a
// component as the Object Inspector does and runs a property's editor on it.
#include "CommandLine.hpp"
#include "Commands.hpp"
#include "Console.hpp"
#include "DesignerCommands.hpp"

namespace {
int Run(const TCommandLine& line)
{
    const String& command = line.Command;
    const std::vector<String>& args = line.Operands;
    const TOptions& options = line.Options;
    if (command == u"info")
        return RunCommand([&] { return InfoCommand(args[0], options); });
    if (command == u"load")
        return RunCommand([&] { return LoadCommand(args[0], options); });
    if (command == u"inspect")
        return RunCommand([&] { return InspectCommand(args[0], args[1], options); });
    if (command == u"edit")
        return RunCommand([&] { return EditCommand(args[0], args[1], args[2], options); });
    if (command == u"design")
        return RunCommand([&] { return DesignCommand(args[0], options); });
    if (command == u"picture")
        return RunCommand([&] { return PictureCommand(args[0], options); });
    return 2; // the command line has been read: no other command gets here
}
} // namespace

int main(int argc, char** argv)
{
    // The arguments become the platform's strings here, once.
    const TCommandLine line = ParseCommandLine(CommandLineArguments(argc, argv));
    if (!line.Error.empty()) {
        WriteErr(u"bplhost: " + line.Error + u"\n" + UsageText());
        return 2;
    }
    return FinishOutput(Run(line));
}
