// A native module file opened as data: read from the file without running it, its resources found
// through its resource section, and hostile files refused with a message naming the field.
#include "Classes.hpp"
#include "SysInit.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Writes the low n bytes of v at offset at, lowest byte first. The caller keeps at + n within b,
// since nothing here checks it, and n at 8 or less, so that the shift stays below 64.
void Put(Bytes& b, std::size_t at, std::uint64_t v, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A .res image with one RCDATA resource named "X" holding "data".
Bytes ResImage()
{
    // 32 bytes of header and 4 of data. The vector starts zeroed, which supplies the NUL after the
    // name and the 16 bytes of fixed fields that end the header.
    Bytes r(32 + 4);
    Put(r, 0, 4, 4);      // data size
    Put(r, 4, 32, 4);     // header size
    Put(r, 8, 0xFFFF, 2); // type: ordinal
    Put(r, 10, 10, 2);    //   RCDATA
    Put(r, 12, 'X', 2);   // name "X"
    std::memcpy(r.data() + 32, "data", 4);
    return r;
}

// A .res image of RCDATA entries, each named by text (UTF-16, ASCII here) or by an ordinal, holding
// `data`.
struct ResEntry
{
    std::string Name; // empty: the ordinal
    std::uint16_t Ordinal;
    std::string Data;
};

Bytes ResImageOf(const std::vector<ResEntry>& entries)
{
    Bytes r;
    for (const ResEntry& e : entries) {
        const std::size_t start = r.size();
        const std::size_t nameSize = e.Name.empty() ? 4 : 2 * (e.Name.size() + 1);
        // The sizes and the type take 12 bytes; with the name they are rounded up to a multiple of
        // 4, then 16 bytes of fixed fields follow. "Second" needs 14 bytes for its name: 26
        // becomes 28, and the header is 44.
        const std::size_t header = (8 + 4 + nameSize + 3) / 4 * 4 + 16;
        // The padding after the data keeps the next entry on a multiple of 4, while the size field
        // holds the unpadded length. With a 44-byte header, 6 bytes of data end at 50 and the
        // entry takes 52.
        r.resize(start + (header + e.Data.size() + 3) / 4 * 4);
        Put(r, start, e.Data.size(), 4);
        Put(r, start + 4, header, 4);
        Put(r, start + 8, 0xFFFF, 2);
        Put(r, start + 10, 10, 2); // RCDATA
        if (e.Name.empty()) {
            Put(r, start + 12, 0xFFFF, 2);
            Put(r, start + 14, e.Ordinal, 2);
        } else {
            for (std::size_t i = 0; i < e.Name.size(); ++i)
                Put(r, start + 12 + 2 * i, static_cast<unsigned char>(e.Name[i]), 2);
        }
        std::memcpy(r.data() + start + header, e.Data.data(), e.Data.size());
    }
    return r;
}

// The fields a test changes, at their offsets in the file that ElfFile builds.
struct ElfFile
{
    bool Is64;
    std::size_t Word() const { return Is64 ? 8 : 4; }
    std::size_t TableAt() const { return Is64 ? 0x28 : 0x20; }
    std::size_t EntrySizeAt() const { return Is64 ? 0x3A : 0x2E; }
    std::size_t EntrySize() const { return Is64 ? 64 : 40; }
    std::size_t HeaderSize() const { return Is64 ? 64 : 52; }
    // Section header i and the offset of its fields.
    std::size_t Section(std::size_t i) const { return Sections + i * EntrySize(); }
    std::size_t NameOf(std::size_t i) const { return Section(i); }
    std::size_t TypeOf(std::size_t i) const { return Section(i) + 4; }
    // The name and type take 4 bytes each and the flags and address a word each, so the offset
    // field lies at 16 or 24.
    std::size_t OffsetOf(std::size_t i) const { return Section(i) + 8 + 2 * Word(); }
    std::size_t SizeOf(std::size_t i) const { return OffsetOf(i) + Word(); }

    // Set by Build and zero before it, so the section offsets above are usable only once Build has
    // run.
    std::size_t Names = 0, Resources = 0, Sections = 0;

    // Sections: 0 empty, 1 the name table, 2 the resources (named `section`).
    Bytes Build(const char* section = ".bpl_resources", const Bytes& res = ResImage())
    {
        // The explicit length keeps the NUL that opens the table, where the bare literal would
        // give an empty string. The 11 bytes put .shstrtab at 1 and the caller's section name at
        // 11, the offsets written below.
        std::string names = std::string("\0.shstrtab\0", 11) + section + std::string(1, '\0');
        Names = HeaderSize();
        Resources = Names + names.size();
        // Rounded up to 8 for the section headers. With the default section and image, the 64-bit
        // file has its names at 64, resources at 90 and headers at 128, for 320 bytes in all.
        Sections = (Resources + res.size() + 7) / 8 * 8;
        Bytes b(Sections + 3 * EntrySize());
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // escape before it.
        std::memcpy(b.data(),
                    "\x7F"
                    "ELF",
                    4);
        b[4] = Is64 ? 2 : 1;
        b[5] = 1;
        b[6] = 1;
        Put(b, TableAt(), Sections, Word());
        Put(b, EntrySizeAt(), EntrySize(), 2);
        Put(b, EntrySizeAt() + 2, 3, 2); // count
        Put(b, EntrySizeAt() + 4, 1, 2); // name table index
        std::memcpy(b.data() + Names, names.data(), names.size());
        std::memcpy(b.data() + Resources, res.data(), res.size());
        Put(b, NameOf(1), 1, 4);
        Put(b, TypeOf(1), 3, 4);
        Put(b, OffsetOf(1), Names, Word());
        Put(b, SizeOf(1), names.size(), Word());
        Put(b, NameOf(2), 11, 4);
        Put(b, TypeOf(2), 1, 4);
        Put(b, OffsetOf(2), Resources, Word());
        Put(b, SizeOf(2), res.size(), Word());
        return b;
    }
};

struct TempFile
{
    // Tests in one process reuse this path, so one TempFile must be gone before the next is made.
    fs::path Path;
    // Named by the process: CTest runs the cases side by side, each in a process of its own.
    explicit TempFile(const Bytes& b)
        : Path(fs::path(BPL_BIN) / ("elf-test-" + std::to_string(getpid()) + ".bpl"))
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens it.
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    ~TempFile() { fs::remove(Path); }
    String Name() const { return UTF8Decode(Path.string()); }
};

// Holds a module opened as data for one scope. Tests with a TempFile declare this after it, so the
// module is unloaded before the file is removed. When loading throws, the destructor does not run,
// as there is no handle to unload.
struct DataModule
{
    HINST Handle;
    explicit DataModule(const String& path) : Handle(LoadModuleAsData(path)) {}
    ~DataModule() { UnloadModule(Handle); }
    std::string Resource(const char16_t* name) const { return Resource(TResId::Of(name)); }
    std::string Resource(const TResId& name) const
    {
        TResourceBytes r;
        if (!FindModuleResource(Handle, TResId::Of(RT_RCDATA_ID), name, -1, r))
            return "(none)";
        return std::string(reinterpret_cast<const char*>(r.Data), r.Size);
    }
};

std::vector<String> Lifecycle;

} // namespace

TEST(ElfModuleFile, ResourcesComeFromTheResourceSectionInBothClasses)
{
    for (bool is64 : {false, true}) {
        ElfFile elf{is64};
        const TempFile file(elf.Build());
        const DataModule module(file.Name());
        EXPECT_EQ(module.Resource(u"X"), "data") << (is64 ? "64-bit" : "32-bit");
        EXPECT_EQ(module.Resource(u"Y"), "(none)");
        EXPECT_EQ(GetModuleFileNameStr(module.Handle), file.Name());
    }
}

TEST(ElfModuleFile, ResourcesAreFoundByNameWhateverItsCaseOrByOrdinal)
{
    ElfFile elf{true};
    const TempFile file(elf.Build(".bpl_resources", ResImageOf({{"Alpha", 0, "first"},
                                                                {"", 7, "seventh"},
                                                                {"BETA2", 0, "second"},
                                                                {"", 0, "ordinal zero"},
                                                                {"alpha", 0, "shadowed"}})));
    const DataModule module(file.Name());
    // The first of two names that differ only in case wins, so "shadowed" is not expected
    // anywhere. The text "7" is not the ordinal 7, and 0 is an ordinal like another, not a missing
    // name.
    const struct
    {
        TResId Name;
        const char* Found;
    } cases[] = {
        {TResId::Of(u"Alpha"), "first"},   {TResId::Of(u"ALPHA"), "first"},
        {TResId::Of(u"alpha"), "first"},   {TResId::Of(u"Alph"), "(none)"},
        {TResId::Of(u"Alphas"), "(none)"}, {TResId::Of(u"beta2"), "second"},
        {TResId::Of(u"Beta3"), "(none)"},  {TResId::Of(7), "seventh"},
        {TResId::Of(u"7"), "(none)"},      {TResId::Of(8), "(none)"},
        {TResId::Of(0), "ordinal zero"},   {TResId::Of(u"\u00C4lpha"), "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module.Resource(c.Name), c.Found) << UTF8Encode(c.Name.Name) << " #" << c.Name.Id;
}

TEST(ElfModuleFile, AResourceNameWithoutItsNulIsRefusedWhateverIsLookedFor)
{
    Bytes res(24);
    Put(res, 4, res.size(), 4); // header size: the whole image
    Put(res, 8, 0xFFFF, 2);
    Put(res, 10, 10, 2);
    // Offsets 12 to 22 hold six letters. AAAAAA matches them all, yet is refused for want of the
    // NUL, and so is a lookup by ordinal.
    for (std::size_t at = 12; at < res.size(); at += 2)
        Put(res, at, 'A', 2); // the name runs to the end of the image
    ElfFile elf{false};
    const TempFile file(elf.Build(".bpl_resources", res));
    const DataModule module(file.Name());
    EXPECT_THROW(module.Resource(u"AAAAAA"), EResNotFound);
    EXPECT_THROW(module.Resource(TResId::Of(1)), EResNotFound);
}

TEST(ElfModuleFile, AMalformedEntryFailsOnlyTheLookupsThatReachIt)
{
    Bytes res = ResImageOf({{"First", 0, "first"}, {"Second", 0, "second"}});
    // The two good entries take 48 and 52 bytes, so the bad one starts at 100. Lookups that match
    // an earlier entry are answered in spite of it; Third matches neither and runs into it.
    const std::size_t bad = res.size();
    res.resize(bad + 16);
    Put(res, bad + 4, 0x1000, 4); // header size: beyond the image
    ElfFile elf{true};
    const TempFile file(elf.Build(".bpl_resources", res));
    const DataModule module(file.Name());
    // The module's resources are read once: the later lookups answer as the first ones did.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(module.Resource(u"second"), "second");
        EXPECT_EQ(module.Resource(u"FIRST"), "first");
        EXPECT_THROW(module.Resource(u"Third"), EResNotFound);
    }
}

TEST(ElfModuleFile, AFileWithoutTheSectionHasNoResources)
{
    ElfFile elf{true};
    // The image is intact, but its section has another name, so the module counts as having no
    // resources rather than as damaged.
    const TempFile file(elf.Build(".rodata"));
    const DataModule module(file.Name());
    EXPECT_EQ(module.Resource(u"X"), "(none)");
}

TEST(ElfModuleFile, ThePackageIsReadWithoutRunningIt)
{
    Lifecycle.clear();
    SetLifecycleHook([](TLifecycleEvent, const String& subject) { Lifecycle.push_back(subject); });
    {
        // This scope ends before the hook is removed, so events of unloading would be recorded
        // too.
        const DataModule module(UTF8Decode(std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl"));
        EXPECT_EQ(module.Resource(u"DESCRIPTION").size(), 40u); // "Zarn Plenvo 12.1/LE" in UTF-16 and a NUL
    }
    SetLifecycleHook(nullptr);
    // The call to front() is evaluated only when the expectation fails, and then the vector is not
    // empty.
    EXPECT_TRUE(Lifecycle.empty()) << "no entry point ran: " << UTF8Encode(Lifecycle.front());
}

struct HostileCase
{
    const char* Name;
    // Receives the layout, with its offsets set by Build, and the bytes to change in place. It
    // runs once for each class, so it takes its offsets and field widths from the layout.
    std::function<void(ElfFile&, Bytes&)> Damage;
    const char* Message;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.Name;
}

class HostileElfFile : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileElfFile, IsRefusedNamingTheField)
{
    for (bool is64 : {false, true}) {
        ElfFile elf{is64};
        Bytes b = elf.Build();
        GetParam().Damage(elf, b);
        const TempFile file(b);
        try {
            const DataModule module(file.Name());
            ADD_FAILURE() << "accepted, " << (is64 ? "64-bit" : "32-bit");
        } catch (const EPackageError& e) {
            const std::string message = UTF8Encode(e.Message);
            EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
            // A backward search from position 0 can match only at the start, so this tests that
            // the message begins with the path.
            EXPECT_EQ(message.rfind(file.Path.string(), 0), 0u) << "names the file: " << message;
        }
    }
}

// Some cases sit just past a limit: index 3 in a table of 3 sections, and data one byte longer
// than the rest of the file. In NameWithoutItsNul the resource section's name starts at 11 and its
// 14 characters end at 24, so a table of 24 bytes, 0 to 23, cuts it off. Type 8 marks a section
// that takes no space in the file, so it cannot supply names.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileElfFile,
    ::testing::Values(
        HostileCase{"Empty", [](ElfFile&, Bytes& b) { b.clear(); }, "identification truncated"},
        HostileCase{"NoSignature", [](ElfFile&, Bytes& b) { b[1] = 'X'; }, "no ELF signature"},
        HostileCase{"UnknownClass", [](ElfFile&, Bytes& b) { b[4] = 3; }, "unknown class"},
        HostileCase{"BigEndian", [](ElfFile&, Bytes& b) { b[5] = 2; }, "not little-endian"},
        HostileCase{"TruncatedHeader", [](ElfFile& e, Bytes& b) { b.resize(e.TableAt() + 2); },
                    "section table offset truncated"},
        HostileCase{"TableBeyondTheFile",
                    [](ElfFile& e, Bytes& b) { Put(b, e.TableAt(), 0xFFFFFF00, e.Word()); },
                    "section table lies outside the file"},
        HostileCase{"CountBeyondTheFile",
                    [](ElfFile& e, Bytes& b) { Put(b, e.EntrySizeAt() + 2, 0xFFFF, 2); },
                    "section table lies outside the file"},
        HostileCase{"EntriesTooSmall", [](ElfFile& e, Bytes& b) { Put(b, e.EntrySizeAt(), 8, 2); },
                    "section header size too small"},
        HostileCase{"NameTableIndexOutOfRange",
                    [](ElfFile& e, Bytes& b) { Put(b, e.EntrySizeAt() + 4, 3, 2); },
                    "section name table index out of range"},
        HostileCase{"NameTableOutsideTheFile",
                    [](ElfFile& e, Bytes& b) { Put(b, e.SizeOf(1), b.size(), e.Word()); },
                    "section name table lies outside the file"},
        HostileCase{"NameTableWithoutFileSpace", [](ElfFile& e, Bytes& b) { Put(b, e.TypeOf(1), 8, 4); },
                    "section name table lies outside the file"},
        HostileCase{"NameBeyondTheTable", [](ElfFile& e, Bytes& b) { Put(b, e.NameOf(2), 1000, 4); },
                    "section name offset beyond the name table"},
        HostileCase{"NameWithoutItsNul", [](ElfFile& e, Bytes& b) { Put(b, e.SizeOf(1), 24, e.Word()); },
                    "section name runs past the name table"},
        HostileCase{"DataBeyondTheFile",
                    [](ElfFile& e, Bytes& b) { Put(b, e.SizeOf(2), b.size() - e.Resources + 1, e.Word()); },
                    "section data lies outside the file"},
        HostileCase{"OffsetAndSizeWrapAround",
                    [](ElfFile& e, Bytes& b) {
                        // Offset plus size overflows the field: 16 + 0xFFFFFFF8 is 8 in 32 bits,
                        // and the 64-bit pair gives 7. A check that compared the wrapped sum with
                        // the file size would let both through.
                        Put(b, e.OffsetOf(2), 16, e.Word());
                        Put(b, e.SizeOf(2), e.Is64 ? ~std::uint64_t{0} - 8 : 0xFFFFFFF8, e.Word());
                    },
                    "section data lies outside the file"}),
    [](const auto& info) { return std::string(info.param.Name); });
