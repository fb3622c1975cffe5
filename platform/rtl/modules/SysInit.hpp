// Modules and packages: the module list, resources, and package initialisation.
#pragma once

#include "SysUtils.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An instance handle as the run-time library stores it.
using HINST = NativeUInt;

// The record by which a module registers itself with the run-time library.
struct TLibModule
{
    TLibModule* Next;
    HINST Instance;
    HINST CodeInstance;
    HINST DataInstance;
    HINST ResInstance;
    NativeInt Reserved;
};

// One entry of a package's unit table; either procedure may be absent.
struct PackageUnitEntry
{
    void (*Init)();
    void (*FInit)();
};

// The public classes of the contained units, and those units' names as 8-bit text preceded by
// its length.
struct PackageTypeInfo
{
    int TypeCount;
    const PTypeInfo* TypeTable;
    int UnitCount;
    const unsigned char* const* UnitNames;
};

struct PackageInfoTable
{
    int UnitCount;
    const PackageUnitEntry* UnitInfo;
    PackageTypeInfo TypeInfo;
};
using PackageInfo = const PackageInfoTable*;

RTL_API void RegisterModule(TLibModule* module);
RTL_API void UnregisterModule(TLibModule* module);
RTL_API TLibModule* LibModuleList();

// The registered module that holds this address, or 0.
RTL_API HINST FindHInstance(const void* address);
RTL_API HINST FindClassHInstance(TClass cls);
// The module whose resources stand for this one: its resource library if it has one.
RTL_API HINST FindResourceHInstance(HINST instance);

// Runs the initialization procedures of the unit table in order. If one raises, the units already
// initialised are finalised in reverse and the exception goes on. Loading a package that is loaded
// runs nothing and counts one more load.
RTL_API void PackageLoad(PackageInfo info, TLibModule* module);
// Runs the finalization procedures of the initialised entries in reverse order, when this unload
// balances the first load; an unload of a package that is not loaded does nothing.
RTL_API void PackageUnload(PackageInfo info, TLibModule* module);

// A unit's initialisation counter: the unit's work runs once however many packages name it.
// Enter returns true when the work is to run; Leave returns true when the count is back.
RTL_API bool UnitEnter(int& counter, const char16_t* unitName);
RTL_API bool UnitLeave(int& counter, const char16_t* unitName);

// Lifecycle events, for the host's trace.
enum class TLifecycleEvent
{
    ModuleRegistered,
    ModuleUnregistered,
    ResourceLibraryLoaded,
    PackageLoadStarted,
    PackageLoadFinished,
    PackageUnloadStarted,
    PackageUnloadFinished,
    UnitInitialized,
    UnitFinalized,
};
using TLifecycleHook = std::function<void(TLifecycleEvent event, const String& subject)>;
RTL_API void SetLifecycleHook(TLifecycleHook hook);

// --- Module files (the operating system's loader underneath) ---

// Raises EPackageError, naming the file, for a module file that the OS's loader must not map: not a
// module of this process's format, bitness and machine, or with headers or sections outside the file.
RTL_API void CheckModuleFile(const String& path);
// A module file that the loader would map along with another: one that a module file names as its
// dependency (natively a needed module of its dynamic section, on Windows its import directory),
// that is not loaded yet and that the loader finds beside the modules (natively in the folders of
// the module's run path, such as its own folder, and of LD_LIBRARY_PATH; on Windows in the folder
// of the module being loaded). One that the loader finds only elsewhere is a library of the system.
struct TModuleDependency
{
    String Name;     // as the module file names it
    String File;     // the file that the loader would map
    String NeededBy; // the module file that names it
};
using TModuleDependencyCheck = std::function<void(const TModuleDependency& dependency)>;
// Calls `check` for each module file that loading the module file `path` would map besides it, each
// once: its dependencies, then theirs. A dependency's own list is read only once it has passed
// `check`. `known` holds the names of modules that count as loaded besides the process's own (those
// that an earlier step loads) and gains the names found. A failure, of `check` or of reading a list,
// raises EPackageError naming the dependency and the module that needs it.
RTL_API void ForEachModuleDependency(const String& path, std::vector<String>& known,
                                     const TModuleDependencyCheck& check);
// Whether the loader takes the two module file names for one module (on Windows case aside).
RTL_API bool SameModuleName(const String& a, const String& b);
// Raises EPackageError, naming the dependency and the module that needs it, when a module file that
// loading `path` would map besides it fails CheckModuleFile.
RTL_API void CheckModuleDependencies(const String& path);
// Loads a module by path with its imports found beside it, checking its file and the files that
// the loader maps along with it first (CheckModuleFile, CheckModuleDependencies); raises
// EPackageError on failure.
RTL_API HINST LoadModule(const String& path);
// Loads a module by path as LoadModule does, for a caller that has made the same checks already: the
// module file passed CheckModuleFile, and each file that the loader maps along with it passed a
// check at least as strict as CheckModuleFile (ForEachModuleDependency). Checking again would read
// every one of those files a second time.
RTL_API HINST LoadCheckedModule(const String& path);
// The module that the process has loaded already under this bare file name, with one more
// reference that UnloadModule drops again; 0 when none is loaded.
RTL_API HINST AcquireLoadedModule(const String& fileName);
// Loads a module to read its resources; where the OS allows it, none of its code runs.
RTL_API HINST LoadModuleAsData(const String& path);
// The same for a module file that must also pass CheckModuleFile: both in one reading of the file.
RTL_API HINST LoadModuleFileAsData(const String& path);
RTL_API void UnloadModule(HINST module);
// The module's file; for 0, the program's.
RTL_API String GetModuleFileNameStr(HINST module);
// An exported address by its exact (decorated) name, or nullptr.
RTL_API void* GetModuleExport(HINST module, const std::string& name);

// Resource identifiers: a name, or an integer identifier when Name is empty.
struct TResId
{
    String Name;
    int Id = 0;
    static TResId Of(const String& name) { return {name, 0}; }
    static TResId Of(int id) { return {String(), id}; }
    bool IsInt() const { return Name.empty(); }
};
constexpr int RT_BITMAP_ID = 2;
constexpr int RT_RCDATA_ID = 10;
constexpr int RT_VERSION_ID = 16;

struct TResourceBytes
{
    const std::uint8_t* Data = nullptr;
    std::size_t Size = 0;
};
// Finds a resource of the module; a language of -1 takes the first language present.
RTL_API bool FindModuleResource(HINST module, const TResId& type, const TResId& name, int language,
                                TResourceBytes& out);

// The satellite resource library for a module file, loaded as data, or 0 when none lies beside it.
RTL_API HINST LoadResourceModule(const String& moduleFileName);

// File extensions under which a satellite resource library is looked for, most specific first.
RTL_API std::vector<String> ResourceModuleExtensions();

// A unit's initialization and finalization, as a package's unit table names them. The work of a
// platform unit is its counter and its trace; what a unit sets up lives in function-local statics.
#define DECLARE_UNIT(Api, Unit)                                                                              \
    namespace units::Unit {                                                                                  \
    Api void initialization();                                                                               \
    Api void Finalization();                                                                                 \
    }
#define DEFINE_UNIT(Unit)                                                                                    \
    namespace units::Unit {                                                                                  \
    namespace {                                                                                              \
    int InitCount = 0;                                                                                       \
    }                                                                                                        \
    void initialization()                                                                                    \
    {                                                                                                        \
        UnitEnter(InitCount, u"" #Unit);                                                                     \
    }                                                                                                        \
    void Finalization()                                                                                      \
    {                                                                                                        \
        UnitLeave(InitCount, u"" #Unit);                                                                     \
    }                                                                                                        \
    }
