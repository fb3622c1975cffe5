// The OS's message box and save-file dialog, for a build that has the OS's windows.
#pragma once

#include "Dialogs.hpp"

// Yes/No (with Cancel when `cancel`) when `yesNo`, otherwise OK (with Cancel); returns the modal result.
int OsMessageDialog(const String& text, TMsgDlgType type, bool yesNo, bool cancel);
// The chosen name in `fileName` (which proposes one on the way in); false when the user cancelled.
bool OsSaveFileDialog(const String& filter, const String& defaultExt, String& fileName);
