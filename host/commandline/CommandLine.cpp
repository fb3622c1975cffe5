/*
 * Turns the process's arguments into a TCommandLine, or into a message saying why they are
 * refused. CommandLineArguments fetches them without the program name; ParseCommandLine hands them
 * to ReadLine, which has SplitArguments separate options from operands, then checks both against
 * the table in CommandForms and stores the values. SplitArguments and ReadLine report failure by
 * returning text, and an empty string means success.
 */
#include "CommandLine.hpp"

#include "OsFileNames.hpp"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

std::vector<String> CommandLineArguments(int argc, char** argv)
{
    std::vector<String> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    // The wide command line is used because argv holds text in the ANSI code page. If it cannot be
    // split the list stays empty, and parsing then reports that no command was given.
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(wide[i]));
    ::LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        args.push_back(OsBytesToString(argv[i]));
#endif
    return args;
}

namespace {

struct TCommandForm
{
    const char16_t* Name;
    std::vector<const char16_t*> Operands; // their names, for the messages
    std::vector<const char16_t*> Options;
};

// A new option needs an entry here, in IsOption or TakesValue, and in the chain at the end of
// ReadLine. The operand lists are exact: fewer or more are refused.
const std::vector<TCommandForm>& CommandForms()
{
    static const std::vector<TCommandForm> forms = {
        {u"info", {u"PKG"}, {u"--json"}},
        {u"load", {u"PKG"}, {u"--trace", u"--json"}},
        {u"inspect", {u"PKG", u"CLASS"}, {u"--json"}},
        {u"edit", {u"PKG", u"CLASS", u"PROPERTY"}, {u"--input", u"--form", u"--code-page", u"--json"}},
        {u"picture", {u"FILE"}, {u"--rgba"}},
        {u"design", {u"PKG"}, {u"--form"}},
    };
    return forms;
}

// Decides whether SplitArguments takes the next argument as the option's value.
bool TakesValue(const String& option)
{
    return option == u"--input" || option == u"--form" || option == u"--code-page" || option == u"--rgba";
}

bool IsOption(const String& option)
{
    return option == u"--json" || option == u"--trace" || TakesValue(option);
}

// A code page is a decimal number and nothing else: no sign, no blanks, no trailing text, and one
// that fits (a code page number is at most 65535).
bool ReadCodePage(const String& text, int& codePage)
{
    if (text.empty())
        return false;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        // The limit is tested after every digit, so value stays below 655360 and cannot overflow:
        // 70000 is refused at its fifth digit. Leading zeros are accepted, so 01252 gives 1252.
        value = value * 10 + (c - u'0');
        if (value > 65535)
            return false;
    }
    if (value == 0)
        return false;
    codePage = value;
    return true;
}

using TGivenOptions = std::vector<std::pair<String, String>>; // each option with its value

bool Given(const TGivenOptions& options, const String& option)
{
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == option; });
}

// Splits the line into options and operands, checking each option on its own; returns why the
// line cannot be split, or nothing.
String SplitArguments(const std::vector<String>& args, TGivenOptions& options, std::vector<String>& operands)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const String& arg = args[i];
        // Two leading dashes make an option, a single one an operand, and the two kinds may be
        // mixed. In edit P C Caption --input s.txt --json the index steps over s.txt, leaving four
        // operands and two options. A value cannot itself begin with two dashes, so --form --json
        // is refused.
        if (arg.rfind(u"--", 0) != 0)
            operands.push_back(arg);
        else if (!IsOption(arg))
            return u"unknown option " + arg;
        else if (Given(options, arg))
            return arg + u" is given twice";
        else if (!TakesValue(arg))
            options.emplace_back(arg, String());
        else if (i + 1 >= args.size() || args[i + 1].rfind(u"--", 0) == 0)
            return arg + u" needs a value";
        else if (args[i + 1].empty())
            return arg + u" needs a value, not an empty one";
        else
            options.emplace_back(arg, args[++i]);
    }
    return String();
}

// Fills the line from the arguments; returns why the host cannot do what they ask, or nothing.
String ReadLine(const std::vector<String>& args, TCommandLine& line)
{
    TGivenOptions options;
    std::vector<String> operands;
    if (String why = SplitArguments(args, options, operands); !why.empty())
        return why;
    if (operands.empty())
        return u"no command given";
    line.Command = operands.front();
    line.Operands.assign(operands.begin() + 1, operands.end());
    const auto& forms = CommandForms();
    const auto form =
        std::find_if(forms.begin(), forms.end(), [&](const auto& f) { return line.Command == f.Name; });
    if (form == forms.end())
        return u"unknown command " + line.Command;
    // The missing operands are named: edit P gives "edit needs CLASS PROPERTY".
    if (line.Operands.size() < form->Operands.size()) {
        String missing;
        for (std::size_t i = line.Operands.size(); i < form->Operands.size(); ++i)
            missing += (missing.empty() ? u"" : u" ") + String(form->Operands[i]);
        return line.Command + u" needs " + missing;
    }
    if (line.Operands.size() > form->Operands.size())
        return u"unexpected argument " + line.Operands[form->Operands.size()];
    for (std::size_t i = 0; i < line.Operands.size(); ++i)
        if (line.Operands[i].empty())
            return String(form->Operands[i]) + u" of " + line.Command + u" is empty";
    // Whether an option suits the command can be tested only now that the command is known. The
    // last branch takes --code-page by elimination, so a new option must be handled ahead of it.
    for (const auto& [option, value] : options) {
        if (std::find(form->Options.begin(), form->Options.end(), option) == form->Options.end())
            return line.Command + u" takes no " + option;
        if (option == u"--json")
            line.Options.Json = true;
        else if (option == u"--trace")
            line.Options.Trace = true;
        else if (option == u"--input")
            line.Options.Input = value;
        else if (option == u"--form")
            line.Options.Form = value;
        else if (option == u"--rgba")
            line.Options.Rgba = value;
        else if (!ReadCodePage(value, line.Options.CodePage))
            return u"--code-page needs a code page number such as 1252, not " + value;
    }
    // Tested after the loop, because the two options may come in either order.
    if (Given(options, u"--code-page") && !Given(options, u"--form"))
        return u"--code-page is the code page of the --form file, and there is none";
    return String();
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<String>& args)
{
    TCommandLine line;
    // On an error the fields read before it may already be filled, so Error must be checked first.
    line.Error = ReadLine(args, line);
    return line;
}

String UsageText()
{
    // Not generated from CommandForms, so a change to that table needs the same change here.
    return u"usage: bplhost info PKG [--json]\n"
           u"       bplhost load PKG [--trace] [--json]\n"
           u"       bplhost inspect PKG CLASS [--json]\n"
           u"       bplhost edit PKG CLASS PROPERTY [--input SCRIPT] [--form FILE]\n"
           u"                    [--code-page N] [--json]\n"
           u"       bplhost picture FILE [--rgba OUT]\n"
           u"       bplhost design PKG [--form FILE]\n";
}
