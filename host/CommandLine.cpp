/*
 * Collects the program's arguments as strings, from the system's command line on Windows and from
 * argv elsewhere.
 */
#include "CommandLine.hpp"

#include "SysUtils.hpp"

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
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // A failed split gives an empty list, just as no arguments would.
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(wide[i]));
    ::LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        args.push_back(UTF8Decode(argv[i]));
#endif
    return args;
}
