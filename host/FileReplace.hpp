// Replacing a file's contents safely: through a temporary file that is created exclusively in the
// file's own folder, so that a failure leaves the old contents and a file planted beside it is
// never opened.
#pragma once

#include "SysUtils.hpp"

#include <string>

// Replaces the contents of a regular file, or creates it. A symbolic link is written through to its
// target, which stays a link's target; the file keeps its permissions. A read-only file, a file
// that is not regular and a folder that cannot take the temporary file are refused with
// EWriteError naming the file and the reason; nothing is left behind on failure.
void ReplaceFileContents(const String& path, const std::string& bytes);
