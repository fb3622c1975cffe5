// Which editor the designer uses for a property: the registrations, matched as the IDE matches
// them, and a default editor for each type kind.
#pragma once

#include "DesignEditors.hpp"

// The editor class for this property on this component class. A registration applies to
// properties of its type (or of a descendant class type) on its component class or a descendant
// (a null component class stands for any), for the named property (case-insensitive) or, with an
// empty name, every property of the type. Of those that apply, the most specific wins: a name
// beats none, then a nearer component class, then a nearer property type, then the later one.
// Without any, the default editor of the type's kind. A winning registration of a null editor
// class hides the property: the result is nullptr.
DESIGNIDE_API TPropertyEditorClass GetEditorClass(PPropInfo prop, TClass componentClass);

// The editor that a property of this type gets when no registration applies.
DESIGNIDE_API TPropertyEditorClass DefaultEditorClass(PTypeInfo type);

// An editor of `editorClass`, set up for one property: entry i is props[i] of instances[i].
DESIGNIDE_API std::unique_ptr<TPropertyEditor>
CreatePropertyEditor(TPropertyEditorClass editorClass, IDesigner* designer,
                     const std::vector<TPersistent*>& instances, const std::vector<PPropInfo>& props);
// The editor GetEditorClass chooses, set up for one property of one instance.
DESIGNIDE_API std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* designer,
                                                                    TPersistent* instance, PPropInfo prop);
