/*
 * Loads a package, runs its registration and creates components of its classes on a design root.
 * Classes are registered globally from the palette and unregistered the same way, while the
 * package is still loaded: FHost is the first member, so it is destroyed last.
 */
#include "DesignSession.hpp"

#include "DesignIntf.hpp"

TDesignSession::TDesignSession(const String& package)
{
    FHost.Load(package);
    FHost.Register();
    // As the IDE does for palette classes: form files can then name them.
    for (const auto& page : FHost.Palette())
        for (const auto& entry : page.Classes)
            RegisterClass(entry.Class);
    FRoot = std::make_unique<TComponent>(nullptr);
    FRoot->SetName(u"Form1");
}

TDesignSession::~TDesignSession()
{
    // Components and registrations refer to the modules' classes: they go first.
    FRoot.reset();
    ClearRegistrations();
    for (const auto& page : FHost.Palette())
        for (const auto& entry : page.Classes)
            UnRegisterClass(entry.Class);
}

TClass TDesignSession::RegisteredClass(const String& name) const
{
    String known;
    for (const auto& page : FHost.Palette())
        for (const auto& entry : page.Classes) {
            if (LowerCase(entry.Class->Name) == LowerCase(name))
                return entry.Class;
            // Collected along the way for the error message, should no class match.
            known += (known.empty() ? u"" : u", ") + entry.Name;
        }
    throw EClassNotFound(u"Class " + name + u" is not registered by package " +
                         FHost.Metadata().Info.Package.Name + u" (registered: " +
                         (known.empty() ? String(u"none") : known) + u")");
}

TComponent* TDesignSession::Drop(TClass cls)
{
    std::unique_ptr<TObject> object(cls->Create(FRoot.get()));
    auto* component = dynamic_cast<TComponent*>(object.get());
    if (!component)
        throw EComponentError(u"Class " + cls->Name + u" is not a component class");
    // The design root, passed as owner, frees the component from here on; until now the guard
    // freed an object that is no component.
    object.release();
    const String name = cls->ClassName();
    // A class named just "T" keeps its name, as the base would otherwise be empty.
    String base = name.size() > 1 && name[0] == u'T' ? name.substr(1) : name;
    int n = 1;
    while (FRoot->FindComponent(base + IntToStr(n)))
        ++n;
    component->SetName(base + IntToStr(n));
    return component;
}
