// The host's commands; each prints its result and returns the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TOptions {
    bool Json = false;
    bool Trace = false;
};

// Runs a command; an exception out of it becomes a message on stderr and exit code 1.
int RunCommand(const std::function<int()>& command);

int InfoCommand(const std::string& package, const TOptions& options);
int LoadCommand(const std::string& package, const TOptions& options);
