// Replacing a file's contents safely: through a temporary file that is created exclusively in the
// file's own folder, so that a failure leaves the old contents and a file planted beside it is
// never opened; the file keeps its mode, owner, group and other names.
#pragma once

#include "SysUtils.hpp"

#include <string>

// Raises EWriteError naming the file and the reason when ReplaceFileContents would refuse it as it
// is now: not a regular file, read-only, one this user may not write (the OS's answer), or in a
// folder that cannot take a temporary file or give it back (natively also an append-only one).
// Changes nothing: meant for before work that a refused write would lose.
void CheckFileReplaceable(const String& path);

// Replaces the contents of a regular file, or creates it.
// - A symbolic link is written through to its target, which stays a link's target.
// - What CheckFileReplaceable refuses is refused; so is a file that holds other bytes than
//   `readBefore` (when given: what the caller read from it): someone else changed it since. Natively
//   the check and the replacement hold the file's lock, so that two writers cannot both succeed.
// - The new contents go into ".NAME.XXXXXXXX.tmp" beside the file, which gets the file's mode,
//   owner and group and is renamed over it (on Windows by ReplaceFileW, which keeps the file's
//   attributes and access list). A file with other names (hard links), or one whose owner and group
//   the OS does not let this user give the temporary file, is written in place instead, after a
//   copy of its old contents, ".NAME.XXXXXXXX.bak", was written beside it; the copy is removed once
//   the file holds the new contents, or once a failed write has put the old ones back.
// - A failure raises EWriteError naming the file and the OS's reason and removes what it made.
//   Temporary files that an earlier run left behind when it was killed are removed first.
void ReplaceFileContents(const String& path, const std::string& bytes,
                         const std::string* readBefore = nullptr);
