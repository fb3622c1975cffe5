#include "PackageHost.hpp"

#include "ByteReader.hpp"
#include "Classes.hpp"
#include "DesignIntf.hpp"
#include "RegistrationRecorder.hpp"

#include <algorithm>
#include <exception>

namespace {

bool FindRes(HINST module, int type, const TResId& name, TResourceBytes& out)
{
    return FindModuleResource(module, TResId::Of(type), name, -1, out);
}

// Frees a module on every path out of a scope.
struct ModuleGuard
{
    HINST Module;
    ~ModuleGuard()
    {
        if (Module)
            UnloadModule(Module);
    }
};

String DirectoryOf(const String& path)
{
    const auto slash = path.find_last_of(u"/\\");
    return slash == String::npos ? String() : path.substr(0, slash + 1);
}

// Modules whose unloading waits until no exception is in flight: a thrown object's type
// information may live in the module that threw it.
std::vector<HINST>& DeferredUnloads()
{
    static std::vector<HINST> modules;
    return modules;
}

bool ExceptionInFlight()
{
    return std::uncaught_exceptions() > 0 || std::current_exception();
}

void ReleaseModule(HINST module)
{
    if (ExceptionInFlight())
        DeferredUnloads().push_back(module);
    else
        UnloadModule(module);
}

// A required package is named by a bare file name: no folder, no drive, not "." or "..".
bool IsBareFileName(const String& name)
{
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(String(u"/\\:\0", 4)) == String::npos;
}

// Where required packages that are not loaded yet are looked for: the host's own folder, then the
// package's.
std::vector<String> SearchPath(const String& package)
{
    std::vector<String> folders{DirectoryOf(GetModuleFileNameStr(0))};
    const String own = DirectoryOf(package);
    if (own != folders[0])
        folders.push_back(own);
    return folders;
}

// The check that a module file which the loader maps along with another gets before it is mapped:
// a package file (.bpl) must be a package of this platform, as a required package must; any other
// module is a library (the C++ runtime beside the modules, say) and must only be a module file that
// the loader can map.
void CheckDependency(const TModuleDependency& dependency)
{
    if (UpperCase(ExtractFileExt(dependency.File)) == u".BPL")
        ReadPackageMetadata(dependency.File, TMetadataParts::ForLoad);
    else
        CheckModuleFile(dependency.File);
}

} // namespace

std::string RegisterExportName(const String& unit)
{
    String decorated = unit;
    for (std::size_t i = 0; i < decorated.size(); ++i) {
        char16_t& c = decorated[i];
        if (i == 0 && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if (i > 0 && c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    // Export names are the OS's 8-bit text.
    return UTF8Encode(u"@" + decorated + u"@Register$qqrv");
}

TPackageMetadata ReadPackageMetadata(const String& path, TMetadataParts parts)
{
    if (!FileExists(path))
        throw EPackageError(u"Package file not found: " + path);
    TPackageMetadata md;
    md.File = path;
    // For loading, a module of this process's kind that the loader can map.
    ModuleGuard module{parts == TMetadataParts::ForLoad ? LoadModuleFileAsData(path)
                                                        : LoadModuleAsData(path)};
    TResourceBytes res;
    if (!FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"PACKAGEINFO"), res))
        throw EPackageError(path + u" is not a package: it has no PACKAGEINFO resource");
    md.Info = ParsePackageInfo(res.Data, res.Size);
    if (!md.Info.IsPackage())
        throw EPackageError(path + u" is not a package: its flags do not mark it as one");
    if (FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"DESCRIPTION"), res))
        md.Description = ParseDescription(res.Data, res.Size);
    if (parts == TMetadataParts::ForLoad)
        return md;
    if (FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"PACKAGEOPTIONS"), res)) {
        md.Options = ParsePackageOptions(res.Data, res.Size);
        md.HasOptions = true;
    }
    if (FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"PLATFORMTARGETS"), res))
        md.Targets = ParsePlatformTargets(res.Data, res.Size);
    if (FindRes(module.Module, RT_VERSION_ID, TResId::Of(1), res)) {
        md.Version = ParseVersionInfo(res.Data, res.Size);
        md.HasVersion = true;
    }
    return md;
}

TPackageHost::TPackageHost(TTrace trace) : FTrace(std::move(trace)) {}

TPackageHost::~TPackageHost()
{
    try {
        Unload();
    } catch (...) {
        // A destructor reports nothing; Unload's caller sees failures.
    }
}

void TPackageHost::Load(const String& path)
{
    UnloadDeferred();
    FMetadata = ReadPackageMetadata(path, TMetadataParts::ForLoad);
    const String& name = FMetadata.Info.Package.Name;
    for (const auto& req : FMetadata.Info.Requires)
        if (!IsBareFileName(req.Name))
            throw EPackageError(u"Package " + name + u" is refused: its required package \"" + req.Name +
                                u"\" is not a bare file name");
    // Every module file that loading maps is checked before the first one is mapped.
    const std::vector<String> files = CheckModulesToLoad(path);
    try {
        for (std::size_t i = 0; i < files.size(); ++i)
            LoadRequired(FMetadata.Info.Requires[i].Name, files[i], path);
        Trace(u"load package ", name);
        FModule = LoadCheckedModule(path); // checked above, with what the loader maps along
        auto initialize = reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Initialize"));
        if (!initialize || !GetModuleExport(FModule, "Finalize"))
            throw EPackageError(path + u" is not a package: it exports no Initialize and Finalize");
        Trace(u"call Initialize");
        // Finalize undoes whatever part of Initialize ran, so it is due however Initialize ends.
        FInitialized = true;
        initialize();
    } catch (...) {
        Unload();
        throw;
    }
}

std::vector<String> TPackageHost::CheckModulesToLoad(const String& package) const
{
    // The required packages in their order, each followed by what the loader maps along with it; a
    // module named by one loaded earlier is there already when its turn comes. Then what the loader
    // maps along with the package.
    std::vector<String> searchPath; // found when a required package is not loaded yet
    std::vector<String> known;      // the modules that an earlier step loads
    std::vector<String> files;      // of each required package, the file to load, or none
    for (const auto& req : FMetadata.Info.Requires) {
        const bool earlier = std::any_of(known.begin(), known.end(),
                                         [&](const String& name) { return SameModuleName(name, req.Name); });
        String file;
        if (!earlier) {
            if (const HINST loaded = AcquireLoadedModule(req.Name))
                UnloadModule(loaded); // asked only whether it is there
            else
                file = CheckRequired(req.Name, package, searchPath, known);
        }
        files.push_back(file);
    }
    ForEachModuleDependency(package, known, CheckDependency);
    return files;
}

String TPackageHost::CheckRequired(const String& name, const String& package, std::vector<String>& searchPath,
                                   std::vector<String>& known) const
{
    if (searchPath.empty())
        searchPath = SearchPath(package);
    String looked;
    for (const String& folder : searchPath) {
        if (FileExists(folder + name)) {
            // The check the package itself had: a module file of this platform, and a package.
            try {
                ReadPackageMetadata(folder + name, TMetadataParts::ForLoad);
            } catch (const EPackageError& e) {
                throw EPackageError(u"Required package " + name + u" of " + FMetadata.Info.Package.Name +
                                    u" is refused: " + e.Message);
            }
            known.push_back(name);
            ForEachModuleDependency(folder + name, known, CheckDependency);
            return folder + name;
        }
        looked += (looked.empty() ? u"" : u", ") + folder;
    }
    throw EPackageError(u"Required package " + name + u" of " + FMetadata.Info.Package.Name +
                        u" not found (looked in " + looked + u")");
}

void TPackageHost::LoadRequired(const String& name, const String& file, const String& package)
{
    // One copy of each module in the process: one that is loaded already is used as it is.
    if (const HINST loaded = AcquireLoadedModule(name)) {
        Trace(u"load required package ", name, u": loaded already");
        FRequired.push_back(loaded);
        return;
    }
    // One that an earlier module was to bring along and did not is looked for and checked now.
    String path = file;
    if (path.empty()) {
        std::vector<String> searchPath, known;
        path = CheckRequired(name, package, searchPath, known);
    }
    Trace(u"load required package ", name, u" from ", DirectoryOf(path));
    FRequired.push_back(LoadCheckedModule(path)); // CheckRequired checked it and what it brings
}

void TPackageHost::Register()
{
    BeginPackageRegistration();
    TRegistrationRecorder recorder([this](const String& page, const std::vector<TClass>& classes) {
        OnRegisterComponents(page, classes);
    });
    FRegistered = true;
    // The calls made so far are kept however Register ends.
    const auto keep = [&] { FCalls.insert(FCalls.end(), recorder.Calls().begin(), recorder.Calls().end()); };
    try {
        for (const auto& unit : FMetadata.Info.Contains) {
            auto reg = reinterpret_cast<void (*)()>(GetModuleExport(FModule, RegisterExportName(unit.Name)));
            if (!reg)
                continue;
            Trace(u"call Register of unit ", unit.Name);
            reg();
        }
    } catch (...) {
        keep();
        // Nothing of a failed registration may stay behind, pointing into the package's code.
        UndoRegistration();
        throw;
    }
    keep();
}

void TPackageHost::UndoRegistration()
{
    if (!FRegistered)
        return;
    FRegistered = false;
    ClearRegistrations();
    FPalette.clear();
}

void TPackageHost::OnRegisterComponents(const String& page, const std::vector<TClass>& classes)
{

    TPalettePage* target = nullptr;
    for (auto& p : FPalette)
        if (p.Name == page)
            target = &p;
    if (!target) {
        FPalette.push_back({page, {}});
        target = &FPalette.back();
    }
    for (TClass cls : classes) {
        TPaletteClass entry;
        entry.Name = cls->Name;
        entry.Class = cls;
        entry.Module = FModule;
        TResourceBytes bmp;
        const TResId bitmapName = TResId::Of(UpperCase(cls->Name));
        if (FindModuleResource(FModule, TResId::Of(RT_BITMAP_ID), bitmapName, -1, bmp)) {
            // The bitmap resource starts with its info header: size, width, height, planes, bit count.
            TByteReader header(bmp.Data, bmp.Size, u"Invalid palette bitmap " + bitmapName.Name,
                               &TByteReader::RaiseAs<EPackageError>);
            header.U32(u"the header size");
            entry.BitmapWidth = header.I32(u"the width");
            entry.BitmapHeight = header.I32(u"the height");
            header.U16(u"the plane count");
            entry.BitmapBitsPerPixel = header.U16(u"the bit count");
            entry.BitmapSize = bmp.Size;
        }
        target->Classes.push_back(entry);
    }
}

void TPackageHost::Unload()
{
    // The designer's registrations name the package's classes: they go before its code does.
    UndoRegistration();
    struct UnloadModules
    {
        TPackageHost& Host;
        ~UnloadModules() { Host.UnloadModules(); }
    } unload{*this}; // also when Finalize raises
    if (FModule && FInitialized) {
        FInitialized = false;
        Trace(u"call Finalize");
        reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Finalize"))();
    }
}

void TPackageHost::UnloadModules()
{
    if (FModule) {
        Trace(u"unload package ", FMetadata.Info.Package.Name);
        ReleaseModule(FModule);
        FModule = 0;
    }
    while (!FRequired.empty()) {
        ReleaseModule(FRequired.back());
        FRequired.pop_back();
    }
    UnloadDeferred();
}

void TPackageHost::UnloadDeferred()
{
    if (ExceptionInFlight())
        return;
    for (HINST module : DeferredUnloads())
        UnloadModule(module);
    DeferredUnloads().clear();
}
