/*
 * Runs the host's commands and prints their results, as JSON or as text. Metadata is read from the
 * package without a TPackageHost, while a load goes through one: it loads the package, lets it
 * register, copies what was registered, unloads it and only then prints. The picture command works
 * on one file and needs no package. Failures leave a command as exceptions, which RunCommand turns
 * into exit code 1. During a load the file-wide TraceSink points at that load's list, so one load
 * can be traced at a time.
 */
#include "Commands.hpp"

#include "DesignIntf.hpp"
#include "Graphics.hpp"
#include "Json.hpp"
#include "PackageHost.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

std::string Narrow(const String& s)
{
    return UTF8Encode(s);
}

// Pads to eight digits, so 0x1F gives "0x0000001F"; with the prefix and terminator that is 11
// characters of the 16.
std::string Hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// The raw word stands beside the decoded flags, so bits that no accessor covers can still be read
// from "value".
Json FlagsJson(const TPackageInfoData& info)
{
    Json flags = Json::MakeObject();
    flags.Set("value", Hex(info.Flags));
    flags.Set("package", info.IsPackage());
    flags.Set("producer", info.Producer());
    flags.Set("neverBuild", info.NeverBuild());
    flags.Set("designOnly", info.DesignOnly());
    flags.Set("runOnly", info.RunOnly());
    flags.Set("ignoreDuplicateUnits", info.IgnoreDuplicates());
    return flags;
}

// Bit n of the mask selects names[n], and set bits from 7 up appear by number: 0x0083 gives
// "Win32", "Win64" and "bit 7".
std::vector<std::string> TargetNames(std::uint16_t targets)
{
    // The position in this table is the bit number, so a new name goes at the end and the limit of
    // 7 below grows with it.
    static const char* const names[] = {"Win32",       "Win64",     "OSX32",  "iOSSimulator",
                                        "iOSDevice32", "Android32", "Linux64"};
    std::vector<std::string> out;
    for (unsigned bit = 0; bit < 16; ++bit)
        if (targets >> bit & 1)
            out.push_back(bit < 7 ? names[bit] : "bit " + std::to_string(bit));
    return out;
}

// The keys "options" and "version" exist only when the package has that data, so a reader of the
// JSON must expect them to be absent.
Json MetadataJson(const TPackageMetadata& md)
{
    Json j = Json::MakeObject();
    j.Set("file", md.File);
    j.Set("name", md.Info.Package.Name);
    j.Set("description", md.Description);
    j.Set("flags", FlagsJson(md.Info));
    Json req = Json::MakeArray();
    for (const auto& r : md.Info.Requires)
        req.Push(r.Name);
    j.Set("requires", req);
    Json units = Json::MakeArray();
    for (const auto& u : md.Info.Contains)
        units.Push(Json::Object{{"name", u.Name}, {"flags", u.Flags}});
    j.Set("contains", units);
    Json targets = Json::MakeArray();
    for (const auto& t : TargetNames(md.Targets))
        targets.Push(t);
    j.Set("targets", targets);
    if (md.HasOptions)
        j.Set("options", Json::Object{{"version", md.Options.Version},
                                      {"value", Hex(md.Options.Options)},
                                      {"description", md.Options.Description}});
    if (md.HasVersion) {
        Json v = Json::MakeObject();
        v.Set("fileVersion", VersionText(md.Version.FileVersion));
        v.Set("productVersion", VersionText(md.Version.ProductVersion));
        // Strings of every table go into one object; which table a string came from is not kept.
        Json strings = Json::MakeObject();
        for (const auto& table : md.Version.StringTables)
            for (const auto& kv : table.Strings)
                strings.Set(kv.first, kv.second);
        v.Set("strings", strings);
        j.Set("version", v);
    }
    return j;
}

// Takes the same metadata as MetadataJson but leaves out the options block and spells flags as
// words.
void PrintMetadata(const TPackageMetadata& md)
{
    std::printf("Package:      %s (%s)\n", md.Info.Package.Name.c_str(), md.File.c_str());
    std::printf("Description:  %s\n", md.Description.c_str());
    if (md.HasVersion) {
        std::printf("Version:      file %s, product %s\n", VersionText(md.Version.FileVersion).c_str(),
                    VersionText(md.Version.ProductVersion).c_str());
        for (const auto& table : md.Version.StringTables)
            for (const auto& kv : table.Strings)
                std::printf("  %-16s %s\n", kv.first.c_str(), kv.second.c_str());
    }
    std::string targets;
    // The separator goes before each name but the first, as in "Win32, Win64"; a mask of zero
    // leaves the text empty.
    for (const auto& t : TargetNames(md.Targets))
        targets += (targets.empty() ? "" : ", ") + t;
    std::printf("Targets:      %s\n", targets.c_str());
    const auto& info = md.Info;
    std::printf("Flags:        %s: %s, producer %u%s%s%s%s\n", Hex(info.Flags).c_str(),
                info.IsPackage() ? "package" : "not a package", info.Producer(),
                info.NeverBuild() ? ", never build" : "", info.DesignOnly() ? ", design-time only" : "",
                info.RunOnly() ? ", run-time only" : "",
                info.IgnoreDuplicates() ? ", duplicate units allowed" : "");
    std::printf("Requires:\n");
    for (const auto& r : info.Requires)
        std::printf("  %s\n", r.Name.c_str());
    std::printf("Contains:\n");
    // The two lowest flag bits are tested separately, so a unit with flags 3 gets both remarks;
    // the JSON form carries the whole number instead.
    for (const auto& u : info.Contains)
        std::printf("  %s%s%s\n", u.Name.c_str(), u.Flags & 1 ? " (main unit)" : "",
                    u.Flags & 2 ? " (package unit)" : "");
}

const char* DemandLoadName(TDemandLoadState s)
{
    switch (s) {
    case dlDisable:
        return "dlDisable";
    case dlEnable:
        return "dlEnable";
    default:
        return "dlDefault";
    }
}

// The hook function has no parameter for its destination, so it finds the list here. Not owned,
// and null except while LoadCommand runs.
std::vector<std::string>* TraceSink = nullptr;

void LifecycleToTrace(TLifecycleEvent event, const String& subject)
{
    // Indexed by the numeric value of the event, so the texts must stay in the order of the
    // enumerators of TLifecycleEvent.
    static const char* const names[] = {
        "module registered",       "module unregistered",   "resource library loaded",
        "package load started",    "package load finished", "package unload started",
        "package unload finished", "unit initialized",      "unit finalized"};
    if (TraceSink)
        TraceSink->push_back(std::string(names[static_cast<int>(event)]) + ": " + Narrow(subject));
}

} // namespace

// Returns the command's own exit code when nothing is thrown. The platform's Exception has a
// handler of its own because its class name belongs in the message; a std::exception offers only
// what().
int RunCommand(const std::function<int()>& command)
{
    try {
        return command();
    } catch (const Exception& e) {
        std::fprintf(stderr, "bplhost: %s: %s\n", Narrow(e.ClassName()).c_str(), Narrow(e.Message).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bplhost: %s\n", e.what());
    }
    return 1;
}

// Only the Json option matters here; nothing is loaded, so there is no trace to show.
int InfoCommand(const std::string& package, const TOptions& options)
{
    const TPackageMetadata md = ReadPackageMetadata(package);
    if (options.Json)
        std::printf("%s\n", MetadataJson(md).Dump().c_str());
    else
        PrintMetadata(md);
    return 0;
}

// Everything to be printed is first copied into locals, because the output is made after the
// package has been unloaded.
int LoadCommand(const std::string& package, const TOptions& options)
{
    // Declared before the guard and the host so that it is destroyed after both: the hook and the
    // host's callback write into it until they are gone.
    std::vector<std::string> trace;
    TraceSink = &trace;
    SetLifecycleHook(LifecycleToTrace);
    // Its destructor also runs when Load or Register throws, so neither the hook nor TraceSink
    // outlives the list.
    struct Unhook
    {
        ~Unhook()
        {
            SetLifecycleHook(nullptr);
            TraceSink = nullptr;
        }
    } unhook;
    // The host's own messages go to the same list as the lifecycle events, which keeps both in the
    // order they happened.
    TPackageHost host([&trace](const std::string& e) { trace.push_back(e); });
    host.Load(package);
    host.Register();
    // What the designer holds once Register has run; names only, as the modules go away.
    struct EditorRow
    {
        std::string Type, Component, Property, Editor;
    };
    const TDemandLoadState demandLoad = ForcedDemandLoadState();
    std::vector<EditorRow> editors;
    // A null component class or editor class becomes an empty name; the text output reads an empty
    // component as "any class".
    for (const auto& e : RegisteredPropertyEditors())
        editors.push_back({Narrow(e.PropertyType->Name),
                           e.ComponentClass ? Narrow(e.ComponentClass->Name) : "", Narrow(e.PropertyName),
                           e.EditorClass ? Narrow(e.EditorClass->Name) : ""});
    // Must follow the copy above, which reads the registrations, and precede Unload, since the
    // entries hold pointers to type information and classes that may belong to the package.
    ClearRegistrations();
    // Plain auto makes copies even if the host returns references, so these values stay usable
    // after Unload.
    const auto palette = host.Palette();
    const auto calls = host.RegistrationCalls();
    const TPackageMetadata md = host.Metadata();
    host.Unload();

    // The hook is still set during Unload, so whatever the unload reports is in the trace as well.
    if (options.Json) {
        Json j = Json::MakeObject();
        j.Set("package", md.Info.Package.Name);
        j.Set("description", md.Description);
        j.Set("requires", [&md] {
            Json a = Json::MakeArray();
            for (const auto& r : md.Info.Requires)
                a.Push(r.Name);
            return a;
        }());
        Json pages = Json::MakeArray();
        for (const auto& page : palette) {
            Json classes = Json::MakeArray();
            for (const auto& c : page.Classes)
                classes.Push(
                    Json::Object{{"name", c.Name},
                                 {"bitmap", Json::Object{{"width", c.BitmapWidth},
                                                         {"height", c.BitmapHeight},
                                                         {"bitsPerPixel", c.BitmapBitsPerPixel},
                                                         {"size", static_cast<long long>(c.BitmapSize)}}}});
            pages.Push(Json::Object{{"page", page.Name}, {"classes", classes}});
        }
        j.Set("palette", pages);
        j.Set("demandLoadState", DemandLoadName(demandLoad));
        Json eds = Json::MakeArray();
        for (const auto& e : editors)
            eds.Push(Json::Object{{"propertyType", e.Type},
                                  {"componentClass", e.Component},
                                  {"propertyName", e.Property},
                                  {"editorClass", e.Editor}});
        j.Set("propertyEditors", eds);
        Json callList = Json::MakeArray();
        for (const auto& c : calls)
            callList.Push(c);
        j.Set("registrationCalls", callList);
        // The trace is collected on each load; the option decides only whether it is shown.
        if (options.Trace) {
            Json t = Json::MakeArray();
            for (const auto& e : trace)
                t.Push(e);
            j.Set("trace", t);
        }
        std::printf("%s\n", j.Dump().c_str());
        return 0;
    }

    if (options.Trace)
        for (const auto& e : trace)
            std::printf("[trace] %s\n", e.c_str());
    std::printf("Package %s loaded: %s\n", md.Info.Package.Name.c_str(), md.Description.c_str());
    for (const auto& page : palette) {
        std::printf("Palette page \"%s\":\n", page.Name.c_str());
        for (const auto& c : page.Classes)
            std::printf("  %-20s bitmap %dx%d, %d bpp, %zu bytes\n", c.Name.c_str(), c.BitmapWidth,
                        c.BitmapHeight, c.BitmapBitsPerPixel, c.BitmapSize);
    }
    std::printf("Demand loading: %s\n", DemandLoadName(demandLoad));
    std::printf("Property editors:\n");
    // An editor registered without class or property name prints as "of any class (every property
    // of the type)". The temporary string behind c_str() lives until printf has returned.
    for (const auto& e : editors)
        std::printf("  %s for %s properties of %s%s\n", e.Editor.c_str(), e.Type.c_str(),
                    e.Component.empty() ? "any class" : e.Component.c_str(),
                    e.Property.empty() ? " (every property of the type)" : (" named " + e.Property).c_str());
    return 0;
}

// Prints the picture's size after any pixel file has been written, so a failed write prints no
// size.
int PictureCommand(const std::string& file, const TOptions& options)
{
    TPicture picture;
    picture.LoadFromFile(UTF8Decode(file));
    if (!options.Rgba.empty()) {
        // Null both for another kind of graphic and for no graphic at all; either way there are no
        // pixels to take.
        const auto* bitmap = dynamic_cast<const TBitmap*>(picture.GetGraphic());
        if (!bitmap)
            throw EInvalidOperation(u"The picture has no pixels to write");
        std::string bytes;
        bytes.reserve(bitmap->GetPixels().size() * 4);
        // Shifting instead of copying memory fixes the byte order on any machine, lowest byte
        // first: 0x44332211 is written as 11 22 33 44. There is no header, so a 2 by 2 bitmap
        // gives 16 bytes.
        for (std::uint32_t p : bitmap->GetPixels())
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>(p >> shift & 0xFF));
        std::ofstream out(std::filesystem::u8path(options.Rgba), std::ios::binary);
        // A write may only fill the stream's buffer; the flush makes a full disk show up here, as
        // an error.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
            throw EInOutError(u"Cannot write " + UTF8Decode(options.Rgba));
    }
    std::printf("%s\n",
                Narrow(IntToStr(picture.GetWidth()) + u"  X  " + IntToStr(picture.GetHeight())).c_str());
    return 0;
}
