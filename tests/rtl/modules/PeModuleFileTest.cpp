// A Windows module file opened as data: its resources read from the file without mapping it, the
// same as the OS's loader finds them, and damaged resource directories refused, never followed
// outside the file.
#include "Classes.hpp"
#include "SysInit.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string WholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct DataModule
{
    HINST Handle;
    explicit DataModule(const String& path) : Handle(LoadModuleAsData(path)) {}
    ~DataModule() { UnloadModule(Handle); }
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    // The resource's bytes, or "(none)".
    std::string Resource(const TResId& type, const TResId& name, int language = -1) const
    {
        TResourceBytes r;
        if (!FindModuleResource(Handle, type, name, language, r))
            return "(none)";
        return std::string(reinterpret_cast<const char*>(r.Data), r.Size);
    }
};

TResId IdOf(LPCWSTR id)
{
    if (IS_INTRESOURCE(id))
        return TResId::Of(static_cast<int>(reinterpret_cast<ULONG_PTR>(id)));
    return TResId::Of(String(id, id + std::wcslen(id)));
}

// Every resource of a module as the OS's loader lists and finds it: type, name, language, bytes.
struct OsResource
{
    TResId Type, Name;
    int Language;
    std::string Bytes;
};

struct ResourceWalk
{
    std::vector<OsResource>* Out;
};

BOOL CALLBACK EachLanguage(HMODULE m, LPCWSTR type, LPCWSTR name, WORD lang, LONG_PTR walk)
{
    const HRSRC res = ::FindResourceExW(m, type, name, lang);
    const auto* data = static_cast<const char*>(::LockResource(::LoadResource(m, res)));
    reinterpret_cast<ResourceWalk*>(walk)->Out->push_back(
        {IdOf(type), IdOf(name), lang, std::string(data, data + ::SizeofResource(m, res))});
    return TRUE;
}

BOOL CALLBACK EachName(HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR walk)
{
    return ::EnumResourceLanguagesW(m, type, name, EachLanguage, walk);
}

BOOL CALLBACK EachType(HMODULE m, LPWSTR type, LONG_PTR walk)
{
    return ::EnumResourceNamesW(m, type, EachName, walk);
}

std::vector<OsResource> OsResources(const fs::path& file)
{
    const HMODULE module = ::LoadLibraryExW(file.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module, nullptr) << file;
    std::vector<OsResource> out;
    if (!module)
        return out;
    ResourceWalk walk{&out};
    ::EnumResourceTypesW(module, EachType, reinterpret_cast<LONG_PTR>(&walk));
    ::FreeLibrary(module);
    return out;
}

std::string Label(const TResId& id)
{
    return id.IsInt() ? "#" + std::to_string(id.Id) : UTF8Encode(id.Name);
}

String LowerCopy(const String& s)
{
    String lower = s;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return lower;
}

} // namespace

TEST(PeModuleFile, EveryResourceIsReadFromTheFileAsTheLoaderFindsIt)
{
    std::size_t seen = 0;
    for (const char* name :
         {"zarnplenvo_121DU.bpl", "vcl270.bpl", "rtl270.bpl", "zarnplenvo_121DU.satellite"}) {
        const fs::path file = fs::path(BPL_BIN) / name;
        const std::vector<OsResource> expected = OsResources(file);
        ASSERT_FALSE(expected.empty()) << name;
        const DataModule module(UTF8Decode(file.string()));
        for (const OsResource& r : expected) {
            const std::string what = std::string(name) + " " + Label(r.Type) + " " + Label(r.Name);
            EXPECT_EQ(module.Resource(r.Type, r.Name, r.Language), r.Bytes) << what;
            EXPECT_EQ(module.Resource(r.Type, r.Name, r.Language + 1), "(none)") << what;
            if (!r.Name.IsInt()) {
                EXPECT_EQ(module.Resource(r.Type, TResId::Of(LowerCopy(r.Name.Name))), r.Bytes) << what;
            }
            ++seen;
        }
        EXPECT_EQ(module.Resource(TResId::Of(RT_RCDATA_ID), TResId::Of(u"NO SUCH RESOURCE")), "(none)");
        EXPECT_EQ(GetModuleFileNameStr(module.Handle), UTF8Decode(file.string()));
        EXPECT_EQ(GetModuleExport(module.Handle, "Initialize"), nullptr) << "no code of a file read as data";
    }
    EXPECT_GT(seen, 10u);
}

namespace {

// The parts of a module file that the damaged copies below change: where its resource directory
// lies in the file, and where its first resource's levels are.
struct ResourceLayout
{
    std::size_t DirectoryField = 0; // the data directory entry's address field
    std::size_t Root = 0;           // the directory in the file
    std::size_t SectionEnd = 0;     // the end of its section's raw data
};

std::uint32_t U32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
std::uint16_t U16(const std::string& b, std::size_t at)
{
    std::uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
void Put32(std::string& b, std::size_t at, std::uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

ResourceLayout LayoutOf(const std::string& b)
{
    ResourceLayout l;
    const std::size_t pe = U32(b, 0x3C);
    const std::size_t optional = pe + 24;
    const bool plus = U16(b, optional) == 0x20B;
    l.DirectoryField = optional + (plus ? 112 : 96) + 2 * 8;
    const std::uint32_t rva = U32(b, l.DirectoryField);
    const std::size_t table = optional + U16(b, pe + 20);
    for (std::size_t i = 0; i < U16(b, pe + 6); ++i) {
        const std::size_t s = table + 40 * i;
        const std::uint32_t address = U32(b, s + 12), raw = U32(b, s + 16), at = U32(b, s + 20);
        if (rva >= address && rva - address < raw) {
            l.Root = at + (rva - address);
            l.SectionEnd = at + raw;
        }
    }
    return l;
}

// The offset of the first entry's target at each level below the root: type, name, language.
std::size_t FirstEntryTarget(const std::string& b, const ResourceLayout& l, int level)
{
    std::size_t dir = l.Root;
    for (int i = 0;; ++i) {
        const std::size_t entry = dir + 16;
        if (i == level)
            return entry + 4;
        dir = l.Root + (U32(b, entry + 4) & 0x7FFFFFFF);
    }
}

} // namespace

// A resource directory is outside bytes: counts, offsets and sizes that point past the section are
// refused with EResNotFound by the lookups that reach them, and the file is never read beyond.
TEST(PeModuleFile, ADamagedResourceDirectoryIsRefusedNeverFollowed)
{
    const std::string module = WholeFile(fs::path(BPL_BIN) / "zarnplenvo_121DU.bpl");
    const ResourceLayout l = LayoutOf(module);
    ASSERT_NE(l.Root, 0u);
    ASSERT_EQ(U32(module, FirstEntryTarget(module, l, 0)) & 0x80000000u, 0x80000000u) << "a type directory";
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"root entry count past the section", [&](std::string& b) { Put32(b, l.Root + 12, 0xFFFFFFFFu); }},
        {"type directory offset past the section",
         [&](std::string& b) { Put32(b, FirstEntryTarget(b, l, 0), 0x80000000u | 0x7FFFFFF0u); }},
        {"name directory offset past the section",
         [&](std::string& b) { Put32(b, FirstEntryTarget(b, l, 1), 0x80000000u | 0x7FFFFFF0u); }},
        {"a language entry that names a directory",
         [&](std::string& b) { Put32(b, FirstEntryTarget(b, l, 2), 0x80000000u); }},
        {"a data entry past the section",
         [&](std::string& b) { Put32(b, FirstEntryTarget(b, l, 2), 0x7FFFFFF0u); }},
        {"data larger than the section",
         [&](std::string& b) {
             const std::size_t data = l.Root + U32(b, FirstEntryTarget(b, l, 2));
             Put32(b, data + 4, 0x7FFFFFFFu);
         }},
        {"data before the section",
         [&](std::string& b) {
             const std::size_t data = l.Root + U32(b, FirstEntryTarget(b, l, 2));
             Put32(b, data, 0x10u);
         }},
    };
    const fs::path copy = fs::path(BPL_BIN) / ("pe-test-" + std::to_string(::GetCurrentProcessId()) + ".bpl");
    const std::vector<OsResource> intact = OsResources(fs::path(BPL_BIN) / "zarnplenvo_121DU.bpl");
    ASSERT_FALSE(intact.empty());
    for (const Case& c : cases) {
        std::string bytes = module;
        c.damage(bytes);
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
        const DataModule damaged(UTF8Decode(copy.string()));
        // The first resource's lookup reaches the damage, whichever level it is at.
        const OsResource& first = intact.front();
        EXPECT_THROW(damaged.Resource(first.Type, first.Name), EResNotFound) << c.what;
    }
    {
        std::string bytes = module;
        Put32(bytes, l.DirectoryField, 0x7FFFFFF0u); // an address in no section
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
        try {
            const DataModule damaged(UTF8Decode(copy.string()));
            ADD_FAILURE() << "a resource directory outside the sections was read";
        } catch (const EPackageError& e) {
            EXPECT_NE(UTF8Encode(e.Message).find("resource directory lies outside the sections"),
                      std::string::npos)
                << UTF8Encode(e.Message);
        }
    }
    fs::remove(copy);
}
