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
    std::string Name;
    TClass Class = nullptr; // valid while the package is loaded
    HINST Module = 0;       // the module whose Register put the class on the palette
    int BitmapWidth = 0, BitmapHeight = 0, BitmapBitsPerPixel = 0;
    std::size_t BitmapSize = 0; // 0 when the package carries no bitmap for the class
};

struct TPalettePage
{
    std::string Name;
    std::vector<TPaletteClass> Classes;
};

struct TPackageMetadata
{
    std::string File;
    std::string Description;
    TPackageInfoData Info;
    TPackageOptionsData Options;
    bool HasOptions = false;
    std::uint16_t Targets = 0;
    TVersionInfoData Version;
    bool HasVersion = false;
};

// Reads a package's metadata without running its code where the OS allows it.
TPackageMetadata ReadPackageMetadata(const std::string& path);

class TPackageHost
{
public:
    using TTrace = std::function<void(const std::string& event)>;
    explicit TPackageHost(TTrace trace = nullptr);
    ~TPackageHost();

    // Loads the required packages, then the package, and calls its Initialize.
    void Load(const std::string& path);
    // Calls Register of each contained unit that exports one.
    void Register();
    // Finalize, then unloads the package and its required packages.
    void Unload();

    const TPackageMetadata& Metadata() const { return FMetadata; }
    const std::vector<TPalettePage>& Palette() const { return FPalette; }
    const std::vector<std::string>& RegistrationCalls() const { return FCalls; }
    HINST Module() const { return FModule; }

private:
    void OnRegisterComponents(const String& page, const std::vector<TClass>& classes);
    void Trace(const std::string& event) const;

    TTrace FTrace;
    TPackageMetadata FMetadata;
    std::vector<HINST> FRequired;
    HINST FModule = 0;
    bool FInitialized = false;
    std::vector<TPalettePage> FPalette;
    std::vector<std::string> FCalls;
};

// The decorated name under which a unit exports its Register procedure.
std::string RegisterExportName(const std::string& unit);
