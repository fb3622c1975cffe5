// File names at the boundary with the OS.
//
// Windows names files in UTF-16, as the platform's strings are, and a name crosses unchanged, a
// lone surrogate too. Elsewhere a name is bytes, by convention UTF-8 but not always: well-formed
// UTF-8 becomes its characters, and each byte outside it becomes the lone surrogate U+DC80..U+DCFF
// of its value, which no well-formed text holds; going back, such a surrogate is its byte again.
// So every name that the OS or the command line gives reaches the file system unchanged, and an
// escaped byte is never ASCII: a check for '/', '\\', ':', '.' or NUL sees the name as it is.
#pragma once

#include "SysUtils.hpp"

#include <filesystem>
#include <string>

// The bytes of a name (a file name, a program argument) as the platform's string.
RTL_API String OsBytesToString(const std::string& bytes);
// The bytes of a name. A lone surrogate that stands for no byte has no bytes: EConvertError.
RTL_API std::string StringToOsBytes(const String& name);

// The OS's path of a file name. A name that no file can have (a NUL, which would end it early, or
// outside Windows a lone surrogate that stands for no byte) raises EInOutError saying so.
RTL_API std::filesystem::path FileNameToOsPath(const String& name);
// The file name of an OS path, as the OS gave it.
RTL_API String OsPathToFileName(const std::filesystem::path& path);
