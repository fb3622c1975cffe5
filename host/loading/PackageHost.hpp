// Loading a package as the IDE does: metadata, required packages, Initialize, each contained
// unit's Register, and back down again.
#pragma once

#include "PackageMetadata.hpp"
#include "SysInit.hpp"

#include <functional>
#include <string>
#include <vector>

struct TPaletteClass
{
    String Name;
    TClass Class = nullptr; // valid while the package is loaded
    HINST Module = 0;       // the module whose Register put the class on the palette
    int BitmapWidth = 0, BitmapHeight = 0, BitmapBitsPerPixel = 0;
    std::size_t BitmapSize = 0; // 0 when the package carries no bitmap for the class
};

struct TPalettePage
{
    String Name;
    std::vector<TPaletteClass> Classes;
};

struct TPackageMetadata
{
    String File;
    String Description;
    TPackageInfoData Info;
    TPackageOptionsData Options;
    bool HasOptions = false;
    std::uint16_t Targets = 0;
    TVersionInfoData Version;
    bool HasVersion = false;
};

// What a package's metadata is read for: loading it needs the package information and the
// description; a report on the package takes all of it.
enum class TMetadataParts
{
    ForLoad,
    All
};

// Reads a package's metadata without running its code where the OS allows it.
TPackageMetadata ReadPackageMetadata(const String& path, TMetadataParts parts = TMetadataParts::All);

class TPackageHost
{
public:
    using TTrace = std::function<void(const String& event)>;
    explicit TPackageHost(TTrace trace = nullptr);
    ~TPackageHost();
    TPackageHost(const TPackageHost&) = delete;
    TPackageHost& operator=(const TPackageHost&) = delete;

    // Loads the required packages, then the package, and calls its Initialize. Required packages
    // are named by bare file names; one that the process has loaded is used as it is, the others
    // are looked for in the host's folder, then in the package's. On failure everything is undone:
    // Finalize runs if Initialize was called, and the modules are unloaded.
    void Load(const String& path);
    // Calls Register of each contained unit that exports one. On failure the designer's
    // registrations and the palette are cleared.
    void Register();
    // Clears the designer's registrations, calls Finalize, then unloads the package and its
    // required packages. While an exception is in flight (a failure being undone) the modules stay
    // loaded until UnloadDeferred, since the exception's type may live in one of them.
    void Unload();
    // Unloads the modules whose unloading waited for an exception to be handled; the next Load and
    // Unload do it too.
    static void UnloadDeferred();

    const TPackageMetadata& Metadata() const { return FMetadata; }
    const std::vector<TPalettePage>& Palette() const { return FPalette; }
    const std::vector<String>& RegistrationCalls() const { return FCalls; }
    HINST Module() const { return FModule; }

private:
    std::vector<String> CheckModulesToLoad(const String& package) const;
    String CheckRequired(const String& name, const String& package, std::vector<String>& searchPath,
                         std::vector<String>& known) const;
    void LoadRequired(const String& name, const String& file, const String& package);
    void OnRegisterComponents(const String& page, const std::vector<TClass>& classes);
    void UndoRegistration();
    void UnloadModules();
    // The event's text is made only when someone listens.
    template <class... Parts> void Trace(const Parts&... parts) const
    {
        if (FTrace)
            FTrace((String() + ... + parts));
    }

    TTrace FTrace;
    TPackageMetadata FMetadata;
    std::vector<HINST> FRequired;
    HINST FModule = 0;
    bool FInitialized = false;
    bool FRegistered = false;
    std::vector<TPalettePage> FPalette;
    std::vector<String> FCalls;
};

// The decorated name under which a unit exports its Register procedure.
std::string RegisterExportName(const String& unit);
