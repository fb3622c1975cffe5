// The host's designer commands: the Object Inspector's view of a dropped component, and running a
// property's editor on it.
#pragma once

#include "Commands.hpp"

// bplhost design PKG [--form FILE]: the designer's window; needs the OS's windows.
int DesignCommand(const String& package, const TOptions& options);

// bplhost inspect PKG CLASS [--json]
int InspectCommand(const String& package, const String& className, const TOptions& options);

// bplhost edit PKG CLASS PROPERTY --input SCRIPT [--form FILE] [--json]
int EditCommand(const String& package, const String& className, const String& property,
                const TOptions& options);
