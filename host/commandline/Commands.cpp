/*
 * Carries out the info, load and picture commands, and prints their results through WriteOut. Info
 * turns the metadata read from a package into JSON or text. Load hands the package to a
 * TPackageHost, copies what registration left behind into a TLoadReport, unloads the package and
 * formats the copy. Picture loads an image, writes its pixels to a file on request and prints its
 * size. RunCommand wraps a command and turns its exceptions into a message and exit code 1.
 */
#include "Commands.hpp"

#include "Console.hpp"
#include "DesignIntf.hpp"
#include "Graphics.hpp"
#include "Json.hpp"
#include "OsFileNames.hpp"
#include "PackageHost.hpp"

#include <exception>
#include <filesystem>
#include <fstream>

namespace {

Json FlagsJson(const TPackageInfoData& info)
{
    Json flags = Json::MakeObject();
    flags.Set(u"value", HexText(info.Flags));
    flags.Set(u"package", info.IsPackage());
    flags.Set(u"producer", info.Producer());
    flags.Set(u"neverBuild", info.NeverBuild());
    flags.Set(u"designOnly", info.DesignOnly());
    flags.Set(u"runOnly", info.RunOnly());
    flags.Set(u"ignoreDuplicateUnits", info.IgnoreDuplicates());
    return flags;
}

// Bit n of the mask picks names[n], lowest bit first: 0x0003 gives Win32 and Win64. The table
// covers bits 0 to 6, so a higher bit is reported by its number and not dropped: 0x0081 gives
// Win32 and "bit 7".
std::vector<String> TargetNames(std::uint16_t targets)
{
    static const char16_t* const names[] = {u"Win32",       u"Win64",     u"OSX32",  u"iOSSimulator",
                                            u"iOSDevice32", u"Android32", u"Linux64"};
    std::vector<String> out;
    for (unsigned bit = 0; bit < 16; ++bit)
        if (targets >> bit & 1)
            out.push_back(bit < 7 ? String(names[bit]) : u"bit " + IntToStr(bit));
    return out;
}

Json NameList(const std::vector<TPackageInfoData::Unit>& units)
{
    Json list = Json::MakeArray();
    for (const auto& u : units)
        list.Push(u.Name);
    return list;
}

Json MetadataJson(const TPackageMetadata& md)
{
    Json j = Json::MakeObject();
    j.Set(u"file", md.File);
    j.Set(u"name", md.Info.Package.Name);
    j.Set(u"description", md.Description);
    j.Set(u"flags", FlagsJson(md.Info));
    j.Set(u"requires", NameList(md.Info.Requires));
    Json units = Json::MakeArray();
    for (const auto& u : md.Info.Contains)
        units.Push(Json::Object{{u"name", u.Name}, {u"flags", u.Flags}});
    j.Set(u"contains", units);
    Json targets = Json::MakeArray();
    for (const auto& t : TargetNames(md.Targets))
        targets.Push(t);
    j.Set(u"targets", targets);
    if (md.HasOptions)
        j.Set(u"options", Json::Object{{u"version", md.Options.Version},
                                       {u"value", HexText(md.Options.Options)},
                                       {u"description", md.Options.Description}});
    if (md.HasVersion) {
        Json v = Json::MakeObject();
        v.Set(u"fileVersion", VersionText(md.Version.FileVersion));
        v.Set(u"productVersion", VersionText(md.Version.ProductVersion));
        // The string tables are merged into one object. Json::Set replaces the value of a key it
        // already has, so when two tables share a key the later table's value is kept;
        // MetadataText prints both.
        Json strings = Json::MakeObject();
        for (const auto& table : md.Version.StringTables)
            for (const auto& kv : table.Strings)
                strings.Set(kv.first, kv.second);
        v.Set(u"strings", strings);
        j.Set(u"version", v);
    }
    return j;
}

String MetadataText(const TPackageMetadata& md)
{
    String text = u"Package:      " + md.Info.Package.Name + u" (" + md.File + u")\n";
    text += u"Description:  " + md.Description + u"\n";
    if (md.HasVersion) {
        text += u"Version:      file " + VersionText(md.Version.FileVersion) + u", product " +
                VersionText(md.Version.ProductVersion) + u"\n";
        for (const auto& table : md.Version.StringTables)
            for (const auto& kv : table.Strings)
                text += u"  " + PadRight(kv.first, 16) + u" " + kv.second + u"\n";
    }
    String targets;
    for (const auto& t : TargetNames(md.Targets))
        targets += (targets.empty() ? u"" : u", ") + t;
    text += u"Targets:      " + targets + u"\n";
    const auto& info = md.Info;
    text += u"Flags:        " + HexText(info.Flags) + u": " +
            (info.IsPackage() ? u"package" : u"not a package") + u", producer " + IntToStr(info.Producer()) +
            (info.NeverBuild() ? u", never build" : u"") + (info.DesignOnly() ? u", design-time only" : u"") +
            (info.RunOnly() ? u", run-time only" : u"") +
            (info.IgnoreDuplicates() ? u", duplicate units allowed" : u"") + u"\n";
    text += u"Requires:\n";
    for (const auto& r : info.Requires)
        text += u"  " + r.Name + u"\n";
    text += u"Contains:\n";
    // Bits 0 and 1 are tested apart, so flags of 3 print both notes, and other bits print nothing.
    // MetadataJson gives the raw number instead.
    for (const auto& u : info.Contains)
        text += u"  " + u.Name + (u.Flags & 1 ? u" (main unit)" : u"") +
                (u.Flags & 2 ? u" (package unit)" : u"") + u"\n";
    return text;
}

const char16_t* DemandLoadName(TDemandLoadState s)
{
    switch (s) {
    case dlDisable:
        return u"dlDisable";
    case dlEnable:
        return u"dlEnable";
    default:
        return u"dlDefault";
    }
}

// The event's number indexes the table, so the names must stand in the order of TLifecycleEvent,
// and an event without a name here would read past the end. The brackets make the first + join a
// pointer to a String; two bare character pointers cannot be added.
String LifecycleText(TLifecycleEvent event, const String& subject)
{
    static const char16_t* const names[] = {
        u"module registered",       u"module unregistered",   u"resource library loaded",
        u"package load started",    u"package load finished", u"package unload started",
        u"package unload finished", u"unit initialized",      u"unit finalized"};
    return names[static_cast<int>(event)] + (u": " + subject);
}

// What the load command found: what the designer holds once Register has run, by name only, as
// the modules are gone by the time it is printed.
struct TLoadReport
{
    struct Editor
    {
        String Type, Component, Property, Editor;
    };
    TPackageMetadata Metadata;
    std::vector<TPalettePage> Palette;
    TDemandLoadState DemandLoad = dlDefault;
    std::vector<Editor> Editors;
    std::vector<String> Calls;
    std::vector<String> Trace; // the host's steps and the run-time library's lifecycle events
};

// Loads the package, runs its registration and copies the results out before unloading it. The
// order of the locals matters: they are destroyed in reverse, so if a step raises, the host goes
// first, while the hook and the report it writes to still exist.
TLoadReport CollectLoad(const String& package)
{
    TLoadReport report;
    SetLifecycleHook([&report](TLifecycleEvent event, const String& subject) {
        report.Trace.push_back(LifecycleText(event, subject));
    });
    // Removes the hook on each way out, also when loading raises; left set, it would refer to a
    // report that no longer exists.
    struct Unhook
    {
        ~Unhook() { SetLifecycleHook(nullptr); }
    } unhook;
    TPackageHost host([&report](const String& event) { report.Trace.push_back(event); });
    host.Load(package);
    host.Register();
    report.DemandLoad = ForcedDemandLoadState();
    // The entries point at type information and classes, so the names are copied while the package
    // is loaded. A registration without a component class gives an empty name, which LoadText
    // shows as "any class".
    for (const auto& e : RegisteredPropertyEditors())
        report.Editors.push_back({e.PropertyType->Name, e.ComponentClass ? e.ComponentClass->Name : String(),
                                  e.PropertyName, e.EditorClass ? e.EditorClass->Name : String()});
    // Done before Unload, as the registrations point at classes that may lie in the package's
    // module; the editors' names have been copied by now.
    ClearRegistrations();
    report.Palette = host.Palette();
    report.Calls = host.RegistrationCalls();
    report.Metadata = host.Metadata();
    // Called here and not left to the host's destructor, so that the unload events are in the
    // trace before the report is returned.
    host.Unload();
    return report;
}

Json LoadJson(const TLoadReport& report, bool withTrace)
{
    const TPackageMetadata& md = report.Metadata;
    Json j = Json::MakeObject();
    j.Set(u"package", md.Info.Package.Name);
    j.Set(u"description", md.Description);
    j.Set(u"requires", NameList(md.Info.Requires));
    Json pages = Json::MakeArray();
    for (const auto& page : report.Palette) {
        Json classes = Json::MakeArray();
        for (const auto& c : page.Classes)
            classes.Push(
                Json::Object{{u"name", c.Name},
                             {u"bitmap", Json::Object{{u"width", c.BitmapWidth},
                                                      {u"height", c.BitmapHeight},
                                                      {u"bitsPerPixel", c.BitmapBitsPerPixel},
                                                      {u"size", static_cast<long long>(c.BitmapSize)}}}});
        pages.Push(Json::Object{{u"page", page.Name}, {u"classes", classes}});
    }
    j.Set(u"palette", pages);
    j.Set(u"demandLoadState", DemandLoadName(report.DemandLoad));
    Json editors = Json::MakeArray();
    for (const auto& e : report.Editors)
        editors.Push(Json::Object{{u"propertyType", e.Type},
                                  {u"componentClass", e.Component},
                                  {u"propertyName", e.Property},
                                  {u"editorClass", e.Editor}});
    j.Set(u"propertyEditors", editors);
    Json calls = Json::MakeArray();
    for (const auto& c : report.Calls)
        calls.Push(c);
    j.Set(u"registrationCalls", calls);
    if (withTrace) {
        Json trace = Json::MakeArray();
        for (const auto& e : report.Trace)
            trace.Push(e);
        j.Set(u"trace", trace);
    }
    return j;
}

String LoadText(const TLoadReport& report, bool withTrace)
{
    const TPackageMetadata& md = report.Metadata;
    String text;
    if (withTrace)
        for (const auto& e : report.Trace)
            text += u"[trace] " + e + u"\n";
    text += u"Package " + md.Info.Package.Name + u" loaded: " + md.Description + u"\n";
    for (const auto& page : report.Palette) {
        text += u"Palette page \"" + page.Name + u"\":\n";
        for (const auto& c : page.Classes)
            text += u"  " + PadRight(c.Name, 20) + u" bitmap " + IntToStr(c.BitmapWidth) + u"x" +
                    IntToStr(c.BitmapHeight) + u", " + IntToStr(c.BitmapBitsPerPixel) + u" bpp, " +
                    IntToStr(static_cast<std::int64_t>(c.BitmapSize)) + u" bytes\n";
    }
    text += u"Demand loading: " + String(DemandLoadName(report.DemandLoad)) + u"\n";
    text += u"Property editors:\n";
    for (const auto& e : report.Editors)
        text += u"  " + e.Editor + u" for " + e.Type + u" properties of " +
                (e.Component.empty() ? String(u"any class") : e.Component) +
                (e.Property.empty() ? String(u" (every property of the type)") : u" named " + e.Property) +
                u"\n";
    return text;
}

} // namespace

// An object thrown that is neither an Exception nor a std::exception passes through. Deferred
// unloading stands after the catch blocks because the exception object lives until they end, and
// its class may be code of the package. A command that returns normally skips this step.
int RunCommand(const std::function<int()>& command)
{
    try {
        return command();
    } catch (const Exception& e) {
        WriteErr(u"bplhost: " + e.ClassName() + u": " + e.Message + u"\n");
    } catch (const std::exception& e) {
        WriteErr(u"bplhost: " + UTF8Decode(e.what()) + u"\n");
    }
    // The failure is handled: a package module whose unloading waited for it can go now.
    TPackageHost::UnloadDeferred();
    return 1;
}

int InfoCommand(const String& package, const TOptions& options)
{
    const TPackageMetadata md = ReadPackageMetadata(package);
    WriteOut(options.Json ? MetadataJson(md).Dump() + u"\n" : MetadataText(md));
    return 0;
}

// The package is already unloaded when the formatting starts, so the report must hold its own
// copies of what is printed.
int LoadCommand(const String& package, const TOptions& options)
{
    const TLoadReport report = CollectLoad(package);
    WriteOut(options.Json ? LoadJson(report, options.Trace).Dump() + u"\n" : LoadText(report, options.Trace));
    return 0;
}

int PictureCommand(const String& file, const TOptions& options)
{
    TPicture picture;
    picture.LoadFromFile(file);
    if (!options.Rgba.empty()) {
        // The cast gives null for a graphic that is not a TBitmap and also for a null graphic;
        // both end in the error, before the output file is created.
        const auto* bitmap = dynamic_cast<const TBitmap*>(picture.GetGraphic());
        if (!bitmap)
            throw EInvalidOperation(u"The picture has no pixels to write");
        // Written from the bitmap through a small buffer: a picture of a GiB is not copied again.
        std::ofstream out(FileNameToOsPath(options.Rgba), std::ios::binary);
        const auto& pixels = bitmap->GetPixels();
        // The size is a multiple of a pixel's 4 bytes: 16384 pixels fill it exactly, so testing
        // for a full buffer once before each pixel is enough. Another size must keep that, or the
        // inner loop could write past the end.
        char bytes[64 * 1024];
        std::size_t filled = 0;
        const auto flush = [&] {
            if (filled && !out.write(bytes, static_cast<std::streamsize>(filled)))
                throw EInOutError(u"Cannot write " + options.Rgba);
            filled = 0;
        };
        for (std::uint32_t p : pixels) {
            if (filled == sizeof bytes)
                flush();
            // The lowest byte goes first, whatever the byte order of the machine: 0xFF302010 is
            // written as 10 20 30 FF, that is R, G, B, A.
            for (int shift = 0; shift < 32; shift += 8)
                bytes[filled++] = static_cast<char>(p >> shift & 0xFF);
        }
        flush();
        // Data may still sit in the stream's own buffer, so a full disk may not show before this
        // flush. The test of the stream itself also catches a failed open when there were no
        // pixels to write.
        if (!out || !out.flush())
            throw EInOutError(u"Cannot write " + options.Rgba);
    }
    WriteOut(IntToStr(picture.GetWidth()) + u"  X  " + IntToStr(picture.GetHeight()) + u"\n");
    return 0;
}
