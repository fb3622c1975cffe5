// A designed component kept in a text form file: read into a live component, written back.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

// The file's top object, parsed; raises EReadError naming the file for a file that cannot be
// read or parsed.
TFormObject ReadFormFile(const String& path);

// Gives `component` the object's name and properties. The object's class must be the
// component's; raises EReadError naming the file otherwise and for what the reader rejects.
void LoadComponent(TComponent* component, const TFormObject& form, const String& path);

// The component as the form writer writes it.
TFormObject FormOf(TComponent* component);

// Replaces the file with the form, through a file beside it so that a failed write leaves the
// old contents.
void WriteFormFile(const String& path, const TFormObject& form);
