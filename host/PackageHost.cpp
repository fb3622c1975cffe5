/*
 * Brings a package into the process, collects what it registers and takes it down again. The calls
 * go Load, Register, Unload: Load reads the metadata, loads the required modules and then the
 * package; Register walks the contained units listed in that metadata and fills FPalette and
 * FCalls; Unload works backwards through the handles in FModule and FRequired. The destructor
 * calls Unload too, which also covers a Load that failed halfway.
 */
#include "PackageHost.hpp"

#include "ByteReader.hpp"
#include "Classes.hpp"
#include "DesignIntf.hpp"
#include "RegistrationRecorder.hpp"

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
    // The slash is kept so that a name can be appended: lib/a.bpl gives lib/, and a bare a.bpl
    // gives an empty string, leaving required names relative to the current directory.
    const auto slash = path.find_last_of(u"/\\");
    return slash == String::npos ? String() : path.substr(0, slash + 1);
}

} // namespace

std::string RegisterExportName(const String& unit)
{
    String decorated = unit;
    // The first letter becomes upper case and the rest lower, ASCII only: ZarnChart gives
    // @Zarnchart@Register$qqrv.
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

TPackageMetadata ReadPackageMetadata(const String& path)
{
    if (!FileExists(path))
        throw EPackageError(u"Package file not found: " + path);
    TPackageMetadata md;
    md.File = path;
    ModuleGuard module{LoadModuleAsData(path)};
    TResourceBytes res;
    // PACKAGEINFO is required; the resources after it are optional. HasOptions and HasVersion tell
    // a missing one from one whose fields hold their defaults.
    if (!FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"PACKAGEINFO"), res))
        throw EPackageError(path + u" is not a package: it has no PACKAGEINFO resource");
    md.Info = ParsePackageInfo(res.Data, res.Size);
    if (!md.Info.IsPackage())
        throw EPackageError(path + u" is not a package: its flags do not mark it as one");
    if (FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"DESCRIPTION"), res))
        md.Description = ParseDescription(res.Data, res.Size);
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

void TPackageHost::Trace(const String& event) const
{
    if (FTrace)
        FTrace(event);
}

void TPackageHost::Load(const String& path)
{
    FMetadata = ReadPackageMetadata(path);
    const String dir = DirectoryOf(path);
    for (const auto& req : FMetadata.Info.Requires) {
        // Required packages are looked for only in the package's own folder. Each handle is stored
        // once loaded, so that Unload can release it if a later package is missing.
        const String reqPath = dir + req.Name;
        if (!FileExists(reqPath))
            throw EPackageError(u"Required package " + req.Name + u" of " + FMetadata.Info.Package.Name +
                                u" not found (looked for " + reqPath + u")");
        Trace(u"load required package " + req.Name);
        FRequired.push_back(LoadModule(reqPath));
    }
    Trace(u"load package " + FMetadata.Info.Package.Name);
    FModule = LoadModule(path);
    auto initialize = reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Initialize"));
    // Finalize is checked before Initialize runs, because Unload calls it without a test.
    if (!initialize || !GetModuleExport(FModule, "Finalize"))
        throw EPackageError(path + u" is not a package: it exports no Initialize and Finalize");
    Trace(u"call Initialize");
    initialize();
    // Set only after Initialize returns: if that throws, Unload skips Finalize but still unloads
    // the modules.
    FInitialized = true;
}

void TPackageHost::Register()
{
    BeginPackageRegistration();
    TRegistrationRecorder recorder([this](const String& page, const std::vector<TClass>& classes) {
        OnRegisterComponents(page, classes);
    });
    // The calls made so far are kept however Register ends.
    const auto keep = [&] { FCalls.insert(FCalls.end(), recorder.Calls().begin(), recorder.Calls().end()); };
    try {
        for (const auto& unit : FMetadata.Info.Contains) {
            auto reg = reinterpret_cast<void (*)()>(GetModuleExport(FModule, RegisterExportName(unit.Name)));
            if (!reg)
                continue;
            Trace(u"call Register of unit " + unit.Name);
            reg();
        }
    } catch (...) {
        keep();
        throw;
    }
    keep();
}

void TPackageHost::OnRegisterComponents(const String& page, const std::vector<TClass>& classes)
{

    // Units that name the same page share it, and pages keep the order of their first use. The
    // pointer is taken after push_back, which may move the pages.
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
        // The bitmap is named after the class in upper case: TChart is looked up as TCHART.
        // Without one, the bitmap fields stay 0.
        if (FindModuleResource(FModule, TResId::Of(RT_BITMAP_ID), TResId::Of(UpperCase(cls->Name)), -1,
                               bmp)) {
            // The bitmap resource starts with its info header: size, width, height, planes, bit count.
            TByteReader header(bmp.Data, bmp.Size, u"Invalid palette bitmap " + UpperCase(cls->Name),
                               &TByteReader::RaiseAs<EPackageError>);
            // Each read moves on, so the order matters: 4 + 4 + 4 + 2 bytes come before the bit
            // count at offset 14. The header size and plane count are read just to pass them.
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
    if (FModule && FInitialized) {
        // Cleared before the call, so that a Finalize that throws is not run again when the
        // destructor calls Unload.
        FInitialized = false;
        Trace(u"call Finalize");
        reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Finalize"))();
    }
    if (FModule) {
        Trace(u"unload package " + FMetadata.Info.Package.Name);
        UnloadModule(FModule);
        FModule = 0;
    }
    // Last loaded, first unloaded, and after the package that needs them.
    while (!FRequired.empty()) {
        UnloadModule(FRequired.back());
        FRequired.pop_back();
    }
}
