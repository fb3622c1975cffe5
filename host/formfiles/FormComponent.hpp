// One component of a form file edited on its own: found anywhere in the file's tree, given the
// properties that its class reads, and written back as a change of that object alone, so that
// everything else in the file (classes and properties that no registered class reads among them)
// stays as it was read.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

#include <cstddef>
#include <vector>

// Where an object stands in a tree: the index of the child at each level, from the root.
using TObjectPlace = std::vector<std::size_t>;

const TFormObject& ObjectAt(const TFormObject& form, const TObjectPlace& place);

// The object of the component to edit: the one named `name` (without regard to case) anywhere in
// the tree, which must be of the class; without a name the one object of the class. Raises
// EReadError naming the file when there is none, when the named one is of another class, and when
// the class has several objects (with their names, for --component).
TObjectPlace FindComponentObject(const TFormObject& form, const String& className, const String& name,
                                 const String& path);

// Gives the component the object's name and the properties that its class reads; the others, and
// the object's children, are left to the file. Raises EReadError naming the file for what the
// reader rejects.
void LoadKnownProperties(TComponent* component, const TFormObject& object, const String& path);

// The tree with the object at `place` changed as the component's writing changed from `before`
// to `after`: changed and new properties set (in the file's spelling of the name where it has
// one), those no longer written removed; everything else as in the tree.
TFormObject WithComponentChanges(const TFormObject& form, const TObjectPlace& place,
                                 const TFormObject& before, const TFormObject& after);
