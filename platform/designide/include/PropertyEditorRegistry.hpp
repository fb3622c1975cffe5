// Which editor the designer uses for a property: the registrations, matched as the IDE matches
// them, and a default editor for each type kind.
#pragma once

#include "DesignEditors.hpp"

// The editor class for this property on this component class.
DESIGNIDE_API TPropertyEditorClass GetEditorClass(PPropInfo prop, TClass componentClass);
// A set-up editor for one property of one instance.
DESIGNIDE_API std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* designer, TPersistent* instance,
                                                                    PPropInfo prop);
