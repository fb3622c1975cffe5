// Writing a live component tree as a form: the inverse of the form reader.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

// The root with its published properties that differ from their defaults (ordinals without a
// default always; strings when not empty; floats when not zero; class-typed sub-objects as dotted
// names; component references and handlers by name), then its defined properties, then the
// components it owns, in creation order, each nested under its GetParentComponent when that is
// another of them. Raises EWriteError for values that cannot be named (an enumeration value out
// of range, a sub-object cycle).
RTL_API TFormObject WriteComponentTree(TComponent* root);
// The same as a binary form stream.
RTL_API TBytes WriteRootComponent(TComponent* root);
