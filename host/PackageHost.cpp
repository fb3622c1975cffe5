#include "PackageHost.hpp"

#include "ByteReader.hpp"
#include "Classes.hpp"
#include "DesignIntf.hpp"

namespace {

TPackageHost* CurrentHost = nullptr;
std::vector<std::string>* CurrentCalls = nullptr;

std::string Narrow(const String& s)
{
    return UTF8Encode(s);
}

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

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string RegisterExportName(const std::string& unit)
{
    std::string decorated = unit;
    for (std::size_t i = 0; i < decorated.size(); ++i) {
        char& c = decorated[i];
        if (i == 0 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (i > 0 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return "@" + decorated + "@Register$qqrv";
}

TPackageMetadata ReadPackageMetadata(const std::string& path)
{
    if (!FileExists(UTF8Decode(path)))
        throw EPackageError(UTF8Decode("Package file not found: " + path));
    TPackageMetadata md;
    md.File = path;
    ModuleGuard module{LoadModuleAsData(UTF8Decode(path))};
    TResourceBytes res;
    if (!FindRes(module.Module, RT_RCDATA_ID, TResId::Of(u"PACKAGEINFO"), res))
        throw EPackageError(UTF8Decode(path + " is not a package: it has no PACKAGEINFO resource"));
    md.Info = ParsePackageInfo(res.Data, res.Size);
    if (!md.Info.IsPackage())
        throw EPackageError(UTF8Decode(path + " is not a package: its flags do not mark it as one"));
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

void TPackageHost::Trace(const std::string& event) const
{
    if (FTrace)
        FTrace(event);
}

void TPackageHost::Load(const std::string& path)
{
    FMetadata = ReadPackageMetadata(path);
    const std::string dir = DirectoryOf(path);
    for (const auto& req : FMetadata.Info.Requires) {
        const std::string reqPath = dir + req.Name;
        if (!FileExists(UTF8Decode(reqPath)))
            throw EPackageError(UTF8Decode("Required package " + req.Name + " of " +
                                           FMetadata.Info.Package.Name + " not found (looked for " + reqPath +
                                           ")"));
        Trace("load required package " + req.Name);
        FRequired.push_back(LoadModule(UTF8Decode(reqPath)));
    }
    Trace("load package " + FMetadata.Info.Package.Name);
    FModule = LoadModule(UTF8Decode(path));
    auto initialize = reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Initialize"));
    if (!initialize || !GetModuleExport(FModule, "Finalize"))
        throw EPackageError(UTF8Decode(path + " is not a package: it exports no Initialize and Finalize"));
    Trace("call Initialize");
    initialize();
    FInitialized = true;
}

void TPackageHost::Register()
{
    BeginPackageRegistration();
    CurrentHost = this;
    CurrentCalls = &FCalls;
    RegisterComponentsProc = [](const String& page, const std::vector<TClass>& classes) {
        CurrentHost->OnRegisterComponents(page, classes);
    };
    SetRegistrationObserver([](const String& call) { CurrentCalls->push_back(UTF8Encode(call)); });
    struct Restore
    {
        ~Restore()
        {
            RegisterComponentsProc = nullptr;
            SetRegistrationObserver(nullptr);
            CurrentHost = nullptr;
        }
    } restore;
    for (const auto& unit : FMetadata.Info.Contains) {
        auto reg = reinterpret_cast<void (*)()>(GetModuleExport(FModule, RegisterExportName(unit.Name)));
        if (!reg)
            continue;
        Trace("call Register of unit " + unit.Name);
        reg();
    }
}

void TPackageHost::OnRegisterComponents(const String& page, const std::vector<TClass>& classes)
{
    std::string call = "RegisterComponents('" + Narrow(page) + "', [";
    for (std::size_t i = 0; i < classes.size(); ++i)
        call += (i ? ", " : "") + Narrow(classes[i]->Name);
    FCalls.push_back(call + "])");

    TPalettePage* target = nullptr;
    for (auto& p : FPalette)
        if (p.Name == Narrow(page))
            target = &p;
    if (!target) {
        FPalette.push_back({Narrow(page), {}});
        target = &FPalette.back();
    }
    for (TClass cls : classes) {
        TPaletteClass entry;
        entry.Name = Narrow(cls->Name);
        entry.Class = cls;
        entry.Module = FModule;
        TResourceBytes bmp;
        if (FindModuleResource(FModule, TResId::Of(RT_BITMAP_ID), TResId::Of(UpperCase(cls->Name)), -1,
                               bmp)) {
            // The bitmap resource starts with its info header: size, width, height, planes, bit count.
            TByteReader header(bmp.Data, bmp.Size, u"Invalid palette bitmap " + UpperCase(cls->Name),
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
    if (FModule && FInitialized) {
        FInitialized = false;
        Trace("call Finalize");
        reinterpret_cast<void (*)()>(GetModuleExport(FModule, "Finalize"))();
    }
    if (FModule) {
        Trace("unload package " + FMetadata.Info.Package.Name);
        UnloadModule(FModule);
        FModule = 0;
    }
    while (!FRequired.empty()) {
        UnloadModule(FRequired.back());
        FRequired.pop_back();
    }
}
