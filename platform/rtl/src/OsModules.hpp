// What the operating system's loader provides; one implementation per build.
#pragma once

#include "SysInit.hpp"

#include <vector>

namespace os {
// Raises EPackageError for a module file that the loader must not map: not a module of this
// process's format, class and machine, or with headers or sections outside the file.
void CheckModuleFile(const String& path);
// Checks the file first.
HINST LoadModule(const String& path);
HINST AcquireLoadedModule(const String& fileName);
HINST LoadDataModule(const String& path);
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
