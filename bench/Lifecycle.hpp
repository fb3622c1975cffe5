// One package's life in the IDE, and the floor under it: the same modules loaded and unloaded with
// nothing run in between.
#pragma once

#include <string>
#include <vector>

// Loads the platform's class library beside the package and keeps it loaded, as the IDE, which is
// built on it, holds it: the package's load and unload then cost what they cost in the IDE.
void HoldClassLibrary(const std::string& package);

// Load (metadata, required packages, the package, Initialize), Register, Finalize and unload.
void RunPackageLifecycle(const std::string& package);

// The files of the package's required packages and of the package itself, in load order.
std::vector<std::string> PackageModuleFiles(const std::string& package);
// Loads each module in order and unloads them in reverse: what the OS loader alone costs.
void LoadAndUnloadModules(const std::vector<std::string>& files);
