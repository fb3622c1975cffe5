/*
 * Resolves files in the build's output folder and takes a package through its host: the
 * constructor clears old registrations, loads the module and runs Register, and the destructor
 * clears them again before the host member goes.
 */
#include "PackageUnderTest.hpp"

String BinFile(const char* name)
{
    return UTF8Decode(std::string(BPL_BIN) + "/" + name);
}

TRegisteredPackage::TRegisteredPackage()
{
    ClearRegistrations();
    FHost.Load(BinFile("zarnplenvo_121DU.bpl"));
    try {
        FHost.Register();
    } catch (...) {
        // The destructor does not run when the constructor throws, so registrations already made
        // are cleared here, while FHost still exists.
        ClearRegistrations();
        throw;
    }
}

TRegisteredPackage::~TRegisteredPackage()
{
    // The registrations name classes of the module: they go before it does.
    ClearRegistrations();
}

TPropertyEditorClass TRegisteredPackage::RegisteredEditor() const
{
    const auto& editors = RegisteredPropertyEditors();
    return editors.empty() ? nullptr : editors.back().EditorClass;
}

TLibModule* ModuleRecordOf(HINST module)
{
    for (TLibModule* m = LibModuleList(); m; m = m->Next)
        if (m->Instance == module)
            return m;
    return nullptr;
}
