// Runs bplhost as a program of its own, as a shell runs it: its arguments as the OS's strings, its
// standard output to a file of the test's choice, its standard error read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TProgramRun
{
    int Code = -1;
    std::string Err;
};

enum class TOutputOpening
{
    Writable, // created or emptied
    ReadOnly, // an existing file opened for reading only: every write to it fails
};

// The arguments are the OS's: bytes elsewhere, and on Windows UTF-8 that becomes the UTF-16
// command line.
TProgramRun RunBplhost(const std::vector<std::string>& args, const std::filesystem::path& output,
                       TOutputOpening opening = TOutputOpening::Writable);
