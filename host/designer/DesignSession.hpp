// The designer's side of the host: a package loaded and registered as the IDE does it, and a
// design root on which components of the registered classes are dropped.
#pragma once

#include "DesignEditors.hpp"
#include "PackageHost.hpp"

#include <memory>

class TDesignSession : private IDesigner
{
public:
    // Loads the package and runs its Register.
    explicit TDesignSession(const String& package);
    // Frees the design root with its components, clears the registrations, unloads the package.
    ~TDesignSession() override;
    TDesignSession(const TDesignSession&) = delete;
    TDesignSession& operator=(const TDesignSession&) = delete;

    // The class of that name (case-insensitive) that the package put on the palette; raises
    // EClassNotFound naming the registered ones otherwise.
    TClass RegisteredClass(const String& name) const;
    // A new component of the class, owned by the design root and named as the designer names a
    // dropped component ("TDravon" gives "Dravon1").
    TComponent* Drop(TClass cls);

    // The palette pages that the package's Register filled.
    const std::vector<TPalettePage>& Palette() const { return FHost.Palette(); }
    IDesigner* Designer() { return this; }
    TComponent* Root() const { return FRoot.get(); }
    int Modifications() const { return FModifications; }

private:
    void Modified() override { ++FModifications; }
    TComponent* GetRoot() override { return FRoot.get(); }

    TPackageHost FHost;
    std::unique_ptr<TComponent> FRoot;
    int FModifications = 0;
};
