// The host's designer commands: the Object Inspector's view of a dropped component, and running a
// property's editor on it.
#pragma once

#include "Commands.hpp"

#include <string>

// bplhost inspect PKG CLASS [--json]
int InspectCommand(const std::string& package, const std::string& className, const TOptions& options);

// bplhost edit PKG CLASS PROPERTY --input SCRIPT [--form FILE] [--json]
int EditCommand(const std::string& package, const std::string& className, const std::string& property,
                const TOptions& options);
