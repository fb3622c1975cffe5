// The program's arguments as the platform's strings, converted once at the host's edge.
#pragma once

#include "System.hpp"

#include <vector>

// The arguments after the program's name. Windows gives them as UTF-16 (the ANSI code page of
// argv cannot hold every file name); elsewhere argv holds UTF-8.
std::vector<String> CommandLineArguments(int argc, char** argv);
