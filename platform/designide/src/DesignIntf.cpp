// Registration tables of the designer.
#include "DesignIntf.hpp"

#include "DesignEditors.hpp"

namespace {
// The table is built on the first call, so a registration made during static initialization of
// another source file still finds it constructed.
std::vector<TPropertyEditorRegistration>& Editors()
{
    static std::vector<TPropertyEditorRegistration> editors;
    return editors;
}
TDemandLoadState DemandLoadState = dlDefault;
TRegistrationObserver& Observer()
{
    static TRegistrationObserver observer;
    return observer;
}

void Observe(const String& call)
{
    // Without an observer the calls go unreported, but they still take effect.
    if (Observer())
        Observer()(call);
}

String ClassNameOf(TClass cls)
{
    return cls ? cls->Name : String(u"nil");
}
} // namespace

void SetRegistrationObserver(TRegistrationObserver observer)
{
    Observer() = std::move(observer);
}

void ForceDemandLoadState(TDemandLoadState state)
{
    static const char16_t* const names[] = {u"dlDefault", u"dlDisable", u"dlEnable"};
    // A state beyond dlEnable is reported as "?" because it has no name in the table; it is stored
    // all the same.
    Observe(u"ForceDemandLoadState(" + String(state <= dlEnable ? names[state] : u"?") + u")");
    DemandLoadState = state;
}

TDemandLoadState ForcedDemandLoadState()
{
    return DemandLoadState;
}

void RegisterPropertyEditor(PTypeInfo propertyType, TClass componentClass, const String& propertyName,
                            TPropertyEditorClass editorClass)
{
    // Both checks come before the observer and the table, so a refused registration is neither
    // reported nor kept.
    if (!propertyType)
        throw EPropertyError(u"RegisterPropertyEditor: no property type given");
    // A null editor class is allowed: it hides the property.
    if (editorClass && !editorClass->InheritsFrom(ClassOf<TPropertyEditor>()))
        throw EPropertyError(u"RegisterPropertyEditor: " + editorClass->Name +
                             u" is not a property editor class");
    Observe(u"RegisterPropertyEditor(" + propertyType->Name + u", " + ClassNameOf(componentClass) + u", '" +
            propertyName + u"', " + ClassNameOf(editorClass) + u")");
    // Entries are appended without a search for duplicates. The position matters: between equally
    // specific registrations GetEditorClass takes the later one, so a repeated registration
    // overrides the earlier.
    Editors().push_back({propertyType, componentClass, propertyName, editorClass});
}

const std::vector<TPropertyEditorRegistration>& RegisteredPropertyEditors()
{
    // The reference is to the live table, so a later registration can invalidate iterators into
    // it.
    return Editors();
}

void BeginPackageRegistration()
{
    // Only the demand-load state starts afresh for a package; editors registered before stay in
    // place.
    DemandLoadState = dlDefault;
}

void ClearRegistrations()
{
    Editors().clear();
    DemandLoadState = dlDefault;
}
