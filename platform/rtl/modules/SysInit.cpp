// The module list, package initialisation and unit counters.
#include "SysInit.hpp"

#include "OsModules.hpp"

#include <algorithm>
#include <exception>
#include <map>

namespace {
TLibModule* ModuleList = nullptr;
TLifecycleHook& LifecycleHook()
{
    static TLifecycleHook hook;
    return hook;
}
// A package that is initialised: how many entries of its unit table ran their initialization, and
// how many loads the unloads have still to balance.
struct TLoadedPackage
{
    int Units = 0;
    int Loads = 0;
};

std::map<PackageInfo, TLoadedPackage>& LoadedPackages()
{
    static std::map<PackageInfo, TLoadedPackage> packages;
    return packages;
}

bool Tracing()
{
    return static_cast<bool>(LifecycleHook());
}

void Trace(TLifecycleEvent event, const String& subject)
{
    if (Tracing())
        LifecycleHook()(event, subject);
}

String ModuleName(const TLibModule* module)
{
    return ExtractFileName(GetModuleFileNameStr(module->Instance));
}

// The name a package's events carry; made only while they are traced, since loading and unloading
// run often and nobody listens then.
String TracedPackageName(const TLibModule* module)
{
    if (!Tracing())
        return String();
    return module ? ModuleName(module) : String(u"(package)");
}
} // namespace

bool FileExists(const String& path)
{
    return os::FileExistsOs(path);
}

std::vector<String> ResourceModuleExtensions()
{
    return os::ResourceModuleExtensions();
}

void SetLifecycleHook(TLifecycleHook hook)
{
    LifecycleHook() = std::move(hook);
}

void RegisterModule(TLibModule* module)
{
    module->Next = ModuleList;
    ModuleList = module;
    const String fileName = GetModuleFileNameStr(module->Instance);
    module->ResInstance = LoadResourceModule(fileName);
    Trace(TLifecycleEvent::ModuleRegistered, ExtractFileName(fileName));
    if (module->ResInstance)
        Trace(TLifecycleEvent::ResourceLibraryLoaded,
              ExtractFileName(GetModuleFileNameStr(module->ResInstance)));
}

void UnregisterModule(TLibModule* module)
{
    for (TLibModule** link = &ModuleList; *link; link = &(*link)->Next)
        if (*link == module) {
            *link = module->Next;
            break;
        }
    if (Tracing())
        Trace(TLifecycleEvent::ModuleUnregistered, ModuleName(module));
}

TLibModule* LibModuleList()
{
    return ModuleList;
}

HINST FindHInstance(const void* address)
{
    const HINST owner = os::ModuleOfAddress(address);
    for (TLibModule* m = ModuleList; m; m = m->Next)
        if (m->Instance == owner)
            return m->Instance;
    return 0;
}

HINST FindClassHInstance(TClass cls)
{
    return FindHInstance(cls);
}

HINST FindResourceHInstance(HINST instance)
{
    for (TLibModule* m = ModuleList; m; m = m->Next)
        if (m->Instance == instance && m->ResInstance)
            return m->ResInstance;
    return instance;
}

void PackageLoad(PackageInfo info, TLibModule* module)
{
    // A repeated load initialises nothing: its units are initialised while the package is.
    if (const auto it = LoadedPackages().find(info); it != LoadedPackages().end()) {
        ++it->second.Loads;
        return;
    }
    const String name = TracedPackageName(module);
    Trace(TLifecycleEvent::PackageLoadStarted, name);
    int done = 0;
    try {
        for (; done < info->UnitCount; ++done)
            if (info->UnitInfo[done].Init)
                info->UnitInfo[done].Init();
    } catch (...) {
        // Undo what ran; the original exception is the one the host sees.
        for (int i = done - 1; i >= 0; --i)
            if (info->UnitInfo[i].FInit) {
                try {
                    info->UnitInfo[i].FInit();
                } catch (...) {
                }
            }
        throw;
    }
    LoadedPackages()[info] = {done, 1};
    Trace(TLifecycleEvent::PackageLoadFinished, name);
}

void PackageUnload(PackageInfo info, TLibModule* module)
{
    // Only the unload that balances the first load finalises; one without a load does nothing.
    auto it = LoadedPackages().find(info);
    if (it == LoadedPackages().end() || --it->second.Loads > 0)
        return;
    const int count = it->second.Units;
    LoadedPackages().erase(it);
    const String name = TracedPackageName(module);
    Trace(TLifecycleEvent::PackageUnloadStarted, name);
    // Every initialised unit is finalised; the first failure goes on to the caller afterwards.
    std::exception_ptr failure;
    for (int i = count - 1; i >= 0; --i)
        if (info->UnitInfo[i].FInit) {
            try {
                info->UnitInfo[i].FInit();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
    if (failure)
        std::rethrow_exception(failure);
    Trace(TLifecycleEvent::PackageUnloadFinished, name);
}

bool UnitEnter(int& counter, const char16_t* unitName)
{
    // The counter steps down on initialization and up on finalization, as the compiler emits it.
    const bool first = counter-- == 0;
    if (first && Tracing())
        Trace(TLifecycleEvent::UnitInitialized, unitName);
    return first;
}

bool UnitLeave(int& counter, const char16_t* unitName)
{
    const bool last = ++counter == 0;
    if (last && Tracing())
        Trace(TLifecycleEvent::UnitFinalized, unitName);
    return last;
}

void CheckModuleFile(const String& path)
{
    os::CheckModuleFile(path);
}
namespace {
// A failure of a dependency, told as whose it is.
EPackageError DependencyRefused(const TModuleDependency& dependency, const String& reason)
{
    return EPackageError(u"Module " + dependency.Name + u" needed by " +
                         ExtractFileName(dependency.NeededBy) + u" is refused: " + reason);
}
} // namespace

void ForEachModuleDependency(const String& path, std::vector<String>& known,
                             const TModuleDependencyCheck& check)
{
    const std::vector<String> loaded = os::LoadedModuleNames();
    const auto isKnown = [&](const String& name) {
        const auto same = [&](const String& other) { return os::SameModuleName(name, other); };
        return std::any_of(loaded.begin(), loaded.end(), same) ||
               std::any_of(known.begin(), known.end(), same);
    };
    known.push_back(ExtractFileName(path)); // a module that names itself is mapped once
    // Breadth first: the module's list, then each dependency's, once that dependency has passed.
    std::vector<TModuleDependency> passed;
    const auto walk = [&](const String& file, const TModuleDependency* reached) {
        std::vector<os::TNamedDependency> names;
        try {
            names = os::ModuleDependencies(file);
        } catch (const EPackageError& e) {
            if (!reached)
                throw;
            throw DependencyRefused(*reached, e.Message);
        }
        for (os::TNamedDependency& named : names) {
            if (named.File.empty() || isKnown(named.Name))
                continue; // a library of the system, or one that is (or will be) there already
            known.push_back(named.Name);
            TModuleDependency dependency{std::move(named.Name), std::move(named.File), file};
            try {
                check(dependency);
            } catch (const EPackageError& e) {
                throw DependencyRefused(dependency, e.Message);
            }
            passed.push_back(std::move(dependency));
        }
    };
    walk(path, nullptr);
    for (std::size_t next = 0; next < passed.size(); ++next) {
        const TModuleDependency reached = passed[next]; // a copy: the walk adds to the list
        walk(reached.File, &reached);
    }
}

bool SameModuleName(const String& a, const String& b)
{
    return os::SameModuleName(a, b);
}

void CheckModuleDependencies(const String& path)
{
    std::vector<String> known;
    ForEachModuleDependency(path, known, [](const TModuleDependency& d) { os::CheckModuleFile(d.File); });
}

HINST LoadModule(const String& path)
{
    os::CheckModuleFile(path);
    CheckModuleDependencies(path);
    return os::LoadModule(path);
}
HINST LoadCheckedModule(const String& path)
{
    return os::LoadModule(path);
}
HINST AcquireLoadedModule(const String& fileName)
{
    if (fileName.empty() || fileName.find_first_of(String(u"/\\\0", 3)) != String::npos)
        return 0;
    return os::AcquireLoadedModule(fileName);
}
namespace {
HINST OpenDataModule(const String& path, bool asModule)
{
    const HINST h = os::LoadDataModule(path, asModule);
    if (!h)
        throw EPackageError(u"Cannot open module " + path);
    return h;
}
} // namespace
HINST LoadModuleAsData(const String& path)
{
    return OpenDataModule(path, false);
}
HINST LoadModuleFileAsData(const String& path)
{
    return OpenDataModule(path, true);
}
void UnloadModule(HINST module)
{
    os::UnloadModule(module);
}
String GetModuleFileNameStr(HINST module)
{
    return os::ModuleFileName(module);
}
void* GetModuleExport(HINST module, const std::string& name)
{
    return os::FindExport(module, name);
}

bool FindModuleResource(HINST module, const TResId& type, const TResId& name, int language,
                        TResourceBytes& out)
{
    return os::FindResourceData(module, type, name, language, out);
}

HINST LoadResourceModule(const String& moduleFileName)
{
    for (const String& ext : os::ResourceModuleExtensions()) {
        const String candidate = ChangeFileExt(moduleFileName, u"." + ext);
        if (candidate != moduleFileName && os::FileExistsOs(candidate)) {
            try {
                CheckModuleDependencies(candidate); // natively the loader maps them with it
            } catch (const EPackageError&) {
                return 0; // a satellite that the loader cannot map is no satellite
            }
            return os::LoadResourceLibrary(candidate);
        }
    }
    return 0;
}
