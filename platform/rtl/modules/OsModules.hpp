// What the operating system's loader provides; one implementation per build.
#pragma once

#include "SysInit.hpp"

#include <vector>

namespace os {
// Raises EPackageError for a module file that the loader must not map: not a module of this
// process's format, class and machine, or with headers or sections outside the file.
void CheckModuleFile(const String& path);
// A module that a module file names as its dependency, and the file that the loader would map for
// it from the modules' search path (see TModuleDependency); empty when the loader would find it
// only elsewhere, or not at all.
struct TNamedDependency
{
    String Name;
    String File;
};
// The dependencies that the module file names, in its order; none for a file that cannot be opened
// (the loader says why). Raises EPackageError, naming the file, for a list that cannot be read.
std::vector<TNamedDependency> ModuleDependencies(const String& path);
// The file names of the modules that the process has loaded.
std::vector<String> LoadedModuleNames();
// Whether the loader takes the two module names for one module.
bool SameModuleName(const String& a, const String& b);
// Maps the module; its file and dependencies are checked by the caller.
HINST LoadModule(const String& path);
HINST AcquireLoadedModule(const String& fileName);
// Reads the module file's resources without mapping it; `asModule` first checks the file as
// CheckModuleFile does, in the same reading.
HINST LoadDataModule(const String& path, bool asModule);
HINST LoadResourceLibrary(const String& path);
void UnloadModule(HINST module);
String ModuleFileName(HINST module);
HINST ModuleOfAddress(const void* address);
void* FindExport(HINST module, const std::string& name);
bool FindResourceData(HINST module, const TResId& type, const TResId& name, int language,
                      TResourceBytes& out);
bool FileExistsOs(const String& path);
// File extensions of satellite resource libraries for the user's locale, most specific first.
std::vector<String> ResourceModuleExtensions();
} // namespace os
