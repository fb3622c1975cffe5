// The program's command line: its arguments as the platform's strings, converted once at the
// host's edge, and what they ask for.
#pragma once

#include "Commands.hpp"

#include <vector>

// The arguments after the program's name. Windows gives them as UTF-16 (the ANSI code page of
// argv cannot hold every file name); elsewhere argv holds bytes, mostly UTF-8, which become
// strings that give the same bytes back (OsFileNames.hpp), so that every file name works.
std::vector<String> CommandLineArguments(int argc, char** argv);

// What a command line asks for.
struct TCommandLine
{
    String Command;               // info, load, inspect, edit, picture or design
    std::vector<String> Operands; // the arguments after the command that are not options
    TOptions Options;
    String Error; // why the host cannot do what the line asks; empty when it can
};

// Reads the arguments strictly: an unknown option, one the command does not take, one given twice,
// one without its value or with an empty one, a code page that is not a number, and a wrong count
// of operands are each an error. Options may stand anywhere; an option's value is the next argument.
TCommandLine ParseCommandLine(const std::vector<String>& args);

// The commands and their options, for standard error after a usage error.
String UsageText();
