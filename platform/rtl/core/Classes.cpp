// Persistent objects, components, string lists, class registry and component registration.
#include "Classes.hpp"

#include <algorithm>
#include <map>

// Links components to their owners, checks component names, and finds classes by name. A component
// enters its owner's list when constructed and leaves it when destroyed, and InsertComponent and
// RemoveComponent change the list and FOwner together. Renames and changes of owner feed one
// shared counter. The palette handler, the property write observer and the class registry are
// shared state too; the handler must be set before RegisterComponents is called.
PUBLISHED_TABLE(EStreamError)
PUBLISHED_TABLE(EFilerError)
PUBLISHED_TABLE(EReadError)
PUBLISHED_TABLE(EWriteError)
PUBLISHED_TABLE(EClassNotFound)
PUBLISHED_TABLE(EParserError)
PUBLISHED_TABLE(EComponentError)
PUBLISHED_TABLE(EStringListError)
PUBLISHED_TABLE(EResNotFound)

PUBLISHED_TABLE(TPersistent)
TPersistent::~TPersistent() = default;

PUBLISHED_TABLE(TComponent, Fields{}, Methods{},
                Properties{Property(u"Name", &TComponent::GetName, &TComponent::SetName)})

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Owned components go last-created first, each removing itself from this list.
    while (!FComponents.empty())
        delete FComponents.back();
    // An owner's destructor loop ends only because this call shortens its list.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

namespace {
// Only ever incremented, so equal values at two moments mean that no name or owner changed in
// between.
std::uint64_t ComponentNameChanges = 0;

// Names are written to form files and bound to fields: only identifiers will do.
void CheckComponentName(const String& name)
{
    // An empty name passes and leaves the component unnamed.
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError(u"Component name \"" + MessageExcerpt(name) + u"\" is not a valid identifier");
}
} // namespace

void TComponent::SetName(const String& name)
{
    // The comparison is exact, so "ok" to "OK" counts as a rename.
    if (name == FName)
        return;
    CheckComponentName(name);
    if (FOwner && !name.empty()) {
        TComponent* other = FOwner->FindComponent(name);
        // FindComponent ignores ASCII case, so a rename that changes only the case finds this very
        // component, which is no clash.
        if (other && other != this)
            throw EComponentError(u"A component named " + MessageExcerpt(name) + u" already exists");
    }
    // Both checks throw before this point, so a refused name leaves the old one and the counter
    // untouched.
    FName = name;
    ++ComponentNameChanges;
}

void TComponent::SetNameKnownUnique(const String& name)
{
    if (name == FName)
        return;
    CheckComponentName(name);
    FName = name;
    ++ComponentNameChanges;
}

std::uint64_t TComponent::NameChanges()
{
    return ComponentNameChanges;
}

TComponent* TComponent::FindComponent(const String& name) const
{
    // Unnamed components hold an empty FName; without this test an empty search would return the
    // first of them.
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    // Leaving the old list first keeps a component in one list; otherwise two owners would each
    // delete it.
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    ++ComponentNameChanges;
}

void TComponent::RemoveComponent(TComponent* component)
{
    // From the end: owned components are freed last created first.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
    if (it != FComponents.rend()) {
        // base() of a reverse iterator lies one element past the one it denotes, hence the extra
        // step. With A, B, C and B found, base() is C and next(it).base() is B.
        FComponents.erase(std::next(it).base());
        component->FOwner = nullptr;
        ++ComponentNameChanges;
    }
}

PUBLISHED_TABLE(TStrings)
TStrings::~TStrings() = default;

const String& TStrings::operator[](int index) const
{
    // Tested while still signed, since -1 cast to size_t would be a huge index.
    if (index < 0 || index >= Count())
        throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return FItems[static_cast<std::size_t>(index)];
}

int TStrings::IndexOf(const String& s) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (LowerCase(FItems[i]) == LowerCase(s))
            return static_cast<int>(i);
    return -1;
}

PUBLISHED_TABLE(TStringList)
TStringList::~TStringList() = default;

TRegisterComponentsProc RegisterComponentsProc;

namespace {
TPropertyWriteObserver& PropertyWriteObserver()
{
    static TPropertyWriteObserver observer;
    return observer;
}
} // namespace

void SetPropertyWriteObserver(TPropertyWriteObserver observer)
{
    PropertyWriteObserver() = std::move(observer);
}

void NotifyPropertyWrite(TPersistent& instance, const String& setter, const String& value)
{
    if (PropertyWriteObserver())
        PropertyWriteObserver()(instance, setter, value);
}

void RegisterComponents(const String& page, const std::vector<TComponentClass>& classes)
{
    if (!RegisterComponentsProc)
        throw EComponentError(u"Invalid RegisterComponents call: no component palette is installed");
    RegisterComponentsProc(page, classes);
}

void RegisterComponents(const String& page, std::initializer_list<TComponentClass> classes)
{
    RegisterComponents(page, std::vector<TComponentClass>(classes));
}

namespace {
std::map<String, TClass>& ClassRegistry()
{
    // Built on the first call, so classes can be registered from static initialisers in any order.
    static std::map<String, TClass> registry;
    return registry;
}
} // namespace

void RegisterClass(TClass cls)
{
    // A class whose name differs only in ASCII case from a registered one replaces it.
    ClassRegistry()[LowerCase(cls->Name)] = cls;
}

void RegisterClasses(std::initializer_list<TClass> classes)
{
    for (TClass c : classes)
        RegisterClass(c);
}

void UnRegisterClass(TClass cls)
{
    auto it = ClassRegistry().find(LowerCase(cls->Name));
    // If another class has since taken the name, its entry must stay.
    if (it != ClassRegistry().end() && it->second == cls)
        ClassRegistry().erase(it);
}

TClass GetClass(const String& name)
{
    auto it = ClassRegistry().find(LowerCase(name));
    return it == ClassRegistry().end() ? nullptr : it->second;
}

TClass FindClass(const String& name)
{
    TClass c = GetClass(name);
    if (!c)
        throw EClassNotFound(u"Class " + MessageExcerpt(name) + u" not found");
    return c;
}
