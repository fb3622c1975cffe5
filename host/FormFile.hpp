// A designed component kept in a text form file: read into a live component, written back.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

// The file's top object, parsed; raises EReadError naming the file for a file that cannot be
// read or parsed, that is not a regular file or that is larger than 16 MiB.
TFormObject ReadFormFile(const String& path);

// Gives `component` the object's name and properties. The object's class must be the
// component's; raises EReadError naming the file otherwise and for what the reader rejects.
void LoadComponent(TComponent* component, const TFormObject& form, const String& path);

// The component as the form writer writes it.
TFormObject FormOf(TComponent* component);

// Replaces the file's contents with the form (see ReplaceFileContents: through an exclusive
// temporary file beside it, keeping its mode, through a link to its target; a read-only file is
// refused). Raises EWriteError naming the file.
void WriteFormFile(const String& path, const TFormObject& form);
