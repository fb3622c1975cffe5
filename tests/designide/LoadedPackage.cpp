/*
 * Loads the design-time package, runs its Initialize and then its Register routine, and keeps the
 * registration calls as text. The hooks are plain functions, so they reach the object through the
 * shared pointer Recorded; one object can therefore record at a time. Pointer and hooks must be in
 * place before Register runs. Release undoes all this in order: hooks off, registrations cleared,
 * module finalized and unloaded.
 */
#include "LoadedPackage.hpp"

#include <stdexcept>

namespace {
std::vector<std::string>* Recorded = nullptr;

void Record(const String& call)
{
    Recorded->push_back(UTF8Encode(call));
}

void RecordComponents(const String& page, const std::vector<TComponentClass>& classes)
{
    std::string call = "RegisterComponents('" + UTF8Encode(page) + "', [";
    // The separator goes before each class but the first: two classes A and B give [A, B].
    for (std::size_t i = 0; i < classes.size(); ++i)
        call += (i ? ", " : "") + UTF8Encode(classes[i]->Name);
    Recorded->push_back(call + "])");
}

template <class F> F Export(HINST module, const char* name)
{
    void* address = GetModuleExport(module, name);
    if (!address)
        throw std::runtime_error(std::string("the package exports no ") + name);
    return reinterpret_cast<F>(address);
}
} // namespace

TLoadedPackage::TLoadedPackage()
{
    ClearRegistrations();
    FModule = LoadModule(UTF8Decode(BPL_BIN "/zarnplenvo_121DU.bpl"));
    Export<void (*)()>(FModule, "Initialize")();
    Recorded = &FCalls;
    RegisterComponentsProc = &RecordComponents;
    SetRegistrationObserver(&Record);
    BeginPackageRegistration();
    try {
        Export<void (*)()>(FModule, "@Zarn_regplenvo@Register$qqrv")();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the hooks and the
        // module are released here.
        Release();
        throw;
    }
}

TLoadedPackage::~TLoadedPackage()
{
    Release();
}

void TLoadedPackage::Release()
{
    RegisterComponentsProc = nullptr;
    SetRegistrationObserver(nullptr);
    Recorded = nullptr;
    // The registrations name classes of the module: they go before it does.
    ClearRegistrations();
    if (FModule) {
        reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Finalize"))();
        UnloadModule(FModule);
        FModule = 0;
    }
}

TPropertyEditorClass TLoadedPackage::RegisteredEditor() const
{
    const auto& editors = RegisteredPropertyEditors();
    return editors.empty() ? nullptr : editors.back().EditorClass;
}
