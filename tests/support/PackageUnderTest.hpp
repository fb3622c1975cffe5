// The package under test: the module on its own, or loaded as the IDE loads it, where the host's
// loader runs the required packages, Initialize and Register and, when the object goes, clears the
// registrations and unloads everything again.
#pragma once

#include "DesignIntf.hpp"
#include "PackageHost.hpp"
#include "SysInit.hpp"

#include <vector>

// A file of the build's output folder, where the modules and the tests are.
String BinFile(const char* name);

// The run-time library's record of a loaded module, or null; tests replace its resource library.
TLibModule* ModuleRecordOf(HINST module);

// A module loaded by path for the duration of a test, with its exports by their decorated names:
// the module on its own, without the IDE's steps.
struct LoadedModule
{
    explicit LoadedModule(const String& path) : Handle(LoadModule(path)) {}
    ~LoadedModule()
    {
        if (Handle)
            UnloadModule(Handle);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    template <class F> F* Export(const char* name) const
    {
        return reinterpret_cast<F*>(GetModuleExport(Handle, name));
    }

    HINST Handle;
};

class TRegisteredPackage
{
public:
    TRegisteredPackage();
    ~TRegisteredPackage();

    // The registration calls in order, as the IDE's trace shows them.
    const std::vector<String>& Calls() const { return FHost.RegistrationCalls(); }
    const std::vector<TPalettePage>& Palette() const { return FHost.Palette(); }
    // The editor class that Register registered last.
    TPropertyEditorClass RegisteredEditor() const;

private:
    TPackageHost FHost;
};
