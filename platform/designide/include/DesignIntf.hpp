// The designer's registration interface: demand loading, property editors, and the tables the IDE
// reads back.
#pragma once

#include "Classes.hpp"
#include "DesignApi.hpp"

// Whether the IDE may load the package only when one of its components is needed.
enum TDemandLoadState : std::uint8_t
{
    dlDefault,
    dlDisable,
    dlEnable
};

DESIGNIDE_API void ForceDemandLoadState(TDemandLoadState state);

using TPropertyEditorClass = TClass;

// Registers an editor for properties of a type on a component class (and its descendants), for one
// property name or, with an empty name, every property of that type.
DESIGNIDE_API void RegisterPropertyEditor(PTypeInfo propertyType, TClass componentClass,
                                          const String& propertyName, TPropertyEditorClass editorClass);

// What the IDE reads back.
struct TPropertyEditorRegistration
{
    PTypeInfo PropertyType;
    TClass ComponentClass;
    String PropertyName;
    TPropertyEditorClass EditorClass;
};
DESIGNIDE_API const std::vector<TPropertyEditorRegistration>& RegisteredPropertyEditors();
// The demand-load state that the package being registered forced, or dlDefault.
DESIGNIDE_API TDemandLoadState ForcedDemandLoadState();
// Starts the record of a package's registration (the IDE calls it before Register).
DESIGNIDE_API void BeginPackageRegistration();
DESIGNIDE_API void ClearRegistrations();
// Observes each registration call as it is made, for the IDE's trace.
using TRegistrationObserver = std::function<void(const String& call)>;
DESIGNIDE_API void SetRegistrationObserver(TRegistrationObserver observer);
