// The module as the OS's own loader and APIs see it: exports, entry point, resources, version.
#include "FormBinary.hpp"
#include "PackageUnderTest.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>

namespace {

// The module is loaded once for the whole suite and shared through the static members. The tests
// only read from it, so their order does not matter.
struct OsModule : ::testing::Test
{
    static void SetUpTestSuite()
    {
        const String file = BinFile("zarnplenvo_121DU.bpl");
        // With this flag the loader looks for the module's own imports in the module's folder,
        // where it would otherwise start from the folder of the test program.
        Module = LoadLibraryExW(std::wstring(file.begin(), file.end()).c_str(), nullptr,
                                LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(Module, nullptr);
        wchar_t name[MAX_PATH];
        // The call returns the number of characters it wrote, which becomes the length of Path.
        // The version functions later open the file by this name.
        Path.assign(name, GetModuleFileNameW(Module, name, MAX_PATH));
    }
    static void TearDownTestSuite() { FreeLibrary(Module); }

    // Returns a copy of the resource's bytes, or an empty vector if it is not found, so a missing
    // resource fails the caller's comparison or size check.
    static std::vector<unsigned char> Resource(LPCWSTR type, LPCWSTR name, WORD lang)
    {
        HRSRC res = FindResourceExW(Module, type, name, lang);
        if (!res)
            return {};
        const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(Module, res)));
        return std::vector<unsigned char>(data, data + SizeofResource(Module, res));
    }

    // Lists the languages a resource is stored under. The address of the local vector travels
    // through the callback's LONG_PTR parameter, and a resource that does not exist leaves the
    // list empty.
    static std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name)
    {
        std::vector<WORD> langs;
        EnumResourceLanguagesW(Module, type, name, Collect, reinterpret_cast<LONG_PTR>(&langs));
        return langs;
    }
    static BOOL CALLBACK Collect(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR param)
    {
        reinterpret_cast<std::vector<WORD>*>(param)->push_back(lang);
        // TRUE keeps the enumeration going; FALSE would stop it after the first language.
        return TRUE;
    }

    static inline std::wstring Path;
    static inline HMODULE Module = nullptr;
};

// The one-byte name hash of the package information: rotate left by one, XOR the upper-cased byte.
unsigned char NameHash(const std::string& name)
{
    unsigned char h = 0;
    // The cast drops the bits shifted past the eighth, while h >> 7 brings the top bit back in at
    // the bottom. For "abc" the hash goes 0x41, then 0x82 ^ 0x42 = 0xC0, then 0x81 ^ 0x43 = 0xC2.
    // Upper-casing makes it the same for "ABC".
    for (char c : name)
        h = static_cast<unsigned char>((h << 1 | h >> 7) ^ static_cast<unsigned char>(toupper(c)));
    return h;
}

// Appends the lowest byte first, whatever the machine's order: 0x4C300000 becomes 00 00 30 4C.
void Append32(std::vector<unsigned char>& v, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> 8 * i));
}

// One entry is the hash, the name in its own case and a closing zero: "ab" gives C0 61 62 00.
void AppendName(std::vector<unsigned char>& v, const std::string& name)
{
    v.push_back(NameHash(name));
    v.insert(v.end(), name.begin(), name.end());
    v.push_back(0);
}

const WORD Neutral = 0;

// The OS's standard 16-colour table: what GDI gives for a 4-bit request on a screen-compatible bitmap.
std::vector<unsigned char> SystemTable16()
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, since a bitmap compatible with a fresh memory context would
    // be monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
    // BITMAPINFO itself has room for one colour only, so the header is followed by space for all
    // 16 that GDI writes.
    struct
    {
        BITMAPINFOHEADER Header;
        RGBQUAD Colours[16];
    } info{};
    info.Header.biSize = sizeof info.Header;
    info.Header.biWidth = info.Header.biHeight = info.Header.biPlanes = 1;
    info.Header.biBitCount = 4;
    info.Header.biCompression = BI_RGB;
    // With a null pixel pointer GetDIBits fills in just the header and the colour table. It
    // returns 0 on failure, which becomes an empty table below.
    const int lines =
        GetDIBits(screen, bitmap, 0, 1, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    if (lines == 0)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(info.Colours);
    return std::vector<unsigned char>(bytes, bytes + sizeof info.Colours);
}

// The colour table of a 4-bit bitmap that starts with its information header.
std::vector<unsigned char> Table16(const unsigned char* info, std::size_t size)
{
    // The header takes 40 bytes and the table 16 * 4 = 64, so anything under 104 bytes has no full
    // table and gives an empty one.
    if (size < 40 + 64)
        return {};
    return std::vector<unsigned char>(info + 40, info + 40 + 64);
}

// Every "Glyph.Data" value of a form tree: the stored length, 32 bits, then the .bmp file.
void CollectGlyphs(const TFormObject& object, std::vector<std::pair<String, TBytes>>& glyphs)
{
    // Walks the tree from parent to children and appends to the caller's list, each value with the
    // name of the object that holds it.
    for (const auto& p : object.Properties)
        if (p.Name == u"Glyph.Data")
            glyphs.emplace_back(object.Name, p.Value.Data());
    for (const auto& child : object.Children)
        CollectGlyphs(child, glyphs);
}

} // namespace

TEST_F(OsModule, ExportsItsEntryPointAsThePackageUnitsInitialization)
{
    // A module handle is the address the module is loaded at, so its headers can be read in place.
    // e_lfanew leads to the NT headers, and the entry point there is an offset from the same base.
    // The 32-bit header type fits only a 32-bit module.
    const auto* base = reinterpret_cast<const unsigned char*>(Module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(
                  GetProcAddress(Module, "@Zarnplenvo_121du@initialization$qqrv")),
              base + nt->OptionalHeader.AddressOfEntryPoint);
    for (const char* name :
         {"Initialize", "Finalize", "@Zarn_regplenvo@Register$qqrv", "__dbk_fcall_wrapper",
          "dbkFCallWrapperAddr", "@Zarn_regplenvo@initialization$qqrv", "@Zarn_regplenvo@Finalization$qqrv"})
        EXPECT_NE(GetProcAddress(Module, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(Module, "@Zarn_regplenvo@TBakGndFileProperty@"), nullptr);
}

TEST_F(OsModule, EntryPointReturnsAllBitsSetForEveryReason)
{
    using Entry = BOOL WINAPI(HINSTANCE, DWORD, LPVOID);
    auto* entry = reinterpret_cast<Entry*>(
        reinterpret_cast<void*>(GetProcAddress(Module, "@Zarnplenvo_121du@initialization$qqrv")));
    ASSERT_NE(entry, nullptr);
    // BOOL is an int, so all bits set reads as -1, not as TRUE, which is 1. Only the thread
    // reasons are sent by hand; the loader has already sent the process attach.
    EXPECT_EQ(entry(Module, DLL_THREAD_ATTACH, nullptr), -1);
    EXPECT_EQ(entry(Module, DLL_THREAD_DETACH, nullptr), -1);
}

TEST_F(OsModule, MetadataResourcesHoldTheirBytes)
{
    const std::string description = "Zarn Plenvo 12.1/LE";
    std::vector<unsigned char> utf16;
    // The text is plain ASCII, so each UTF-16 unit is the character and a zero byte. Its 19
    // characters and the closing zero unit make 40 bytes.
    for (char c : description) {
        utf16.push_back(static_cast<unsigned char>(c));
        utf16.push_back(0);
    }
    utf16.insert(utf16.end(), {0, 0});
    EXPECT_EQ(Resource(RT_RCDATA, L"DESCRIPTION", Neutral), utf16);

    std::vector<unsigned char> info;
    // The expected block is built in its stored order: a 32-bit value, the counted list of
    // required packages, the counted list of units, then the package's own name. The comparison
    // covers every byte, so order and letter case count.
    Append32(info, 0x4C300000);
    // This count has to match the number of names in the loop below, as the 3 further down has to
    // match the units.
    Append32(info, 6);
    for (const char* r : {"zarnplenvo_rt_121DU.bpl", "zarnquantvo_rt_121DU.bpl", "zarnkernvo_rt_121DU.bpl",
                          "designide270.bpl", "vclx270.bpl", "vcl270.bpl"})
        AppendName(info, r);
    Append32(info, 3);
    for (auto [unit, flags] : {std::pair{"zarnplenvo_121DU", 3}, {"Zarn_RegPlenvo", 0}, {"SysInit", 0}}) {
        // A unit's entry has a flag byte in front of the hash, which the entries of the required
        // packages lack.
        info.push_back(static_cast<unsigned char>(flags));
        AppendName(info, unit);
    }
    AppendName(info, "zarnplenvo_121DU");
    EXPECT_EQ(Resource(RT_RCDATA, L"PACKAGEINFO", Neutral), info);

    const auto options = Resource(RT_RCDATA, L"PACKAGEOPTIONS", Neutral);
    // Only the tail is compared. The size check must come first, or the start iterator below could
    // lie before the buffer.
    ASSERT_GE(options.size(), description.size());
    EXPECT_EQ(std::string(options.end() - static_cast<long>(description.size()), options.end()), description);

    EXPECT_EQ(Resource(RT_RCDATA, L"PLATFORMTARGETS", 8192), (std::vector<unsigned char>{3, 0}));
    // The language lists show that each resource is stored under exactly one language; a lookup by
    // itself would not reveal a second copy.
    EXPECT_EQ(Languages(RT_RCDATA, L"PLATFORMTARGETS"), std::vector<WORD>{8192});
    EXPECT_EQ(Languages(RT_RCDATA, L"DESCRIPTION"), std::vector<WORD>{0});
    EXPECT_EQ(Languages(RT_VERSION, MAKEINTRESOURCEW(1)), std::vector<WORD>{8192});
    EXPECT_EQ(Languages(RT_BITMAP, L"TDRAVON"), std::vector<WORD>{0x0C07});
}

TEST_F(OsModule, PaletteBitmapsAreDistinctPicturesInTheirFormats)
{
    const std::pair<const wchar_t*, int> bitmaps[] = {
        {L"TDRAVON", 4},    {L"TIMPEDANCEDIAGRAM", 4}, {L"TISOLINEVIEW", 8}, {L"TQUARTILEVIEW", 8},
        {L"TDIALMETER", 8}, {L"THUELEGEND", 8},        {L"TSURFACEVIEW", 4}, {L"TORBITVIEW", 4}};
    std::vector<std::vector<unsigned char>> pixels;
    std::vector<unsigned char> table8;
    for (auto [name, bpp] : bitmaps) {
        const auto bmp = Resource(RT_BITMAP, name, 0x0C07);
        // Header, colour table and pixels: 40 + 16 * 4 + 16 * 16 / 2 = 232 bytes for 4 bits, and
        // 40 + 256 * 4 + 16 * 16 = 1320 for 8. Rows of 8 or 16 bytes are multiples of four, so
        // there is no padding.
        ASSERT_EQ(bmp.size(), bpp == 4 ? 232u : 1320u) << name;
        BITMAPINFOHEADER h;
        std::memcpy(&h, bmp.data(), sizeof h);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 16);
        EXPECT_EQ(h.biHeight, 16);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, bpp);
        EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h.biSizeImage, bpp == 4 ? 128u : 256u);
        // The OR is zero only if all four fields are. With biClrUsed at zero the colour table has
        // its full size, which the next line relies on.
        EXPECT_EQ(h.biXPelsPerMeter | h.biYPelsPerMeter | h.biClrUsed | h.biClrImportant, 0u);
        const std::size_t colours = bpp == 4 ? 16 : 256;
        std::vector<unsigned char> table(bmp.begin() + 40, bmp.begin() + 40 + static_cast<long>(colours * 4));
        if (bpp == 8) {
            // The first 8-bit bitmap sets the table that the later ones are compared with.
            if (table8.empty())
                table8 = table;
            EXPECT_EQ(table, table8) << "the 8-bit bitmaps share one colour table";
        }
        std::vector<unsigned char> pix(bmp.begin() + 40 + static_cast<long>(colours * 4), bmp.end());
        // Counts distinct byte values; in the 4-bit bitmaps one byte holds two pixels.
        EXPECT_GT(std::set<unsigned char>(pix.begin(), pix.end()).size(), 2u) << "not blank";
        pixels.push_back(pix);
    }
    // A set drops duplicates, so equal sizes mean that no two bitmaps have the same pixels.
    EXPECT_EQ(std::set<std::vector<unsigned char>>(pixels.begin(), pixels.end()).size(), pixels.size());
}

TEST_F(OsModule, FourBitTablesAreTheSystemsStandardTable)
{
    const auto system = SystemTable16();
    // Stops on a short table, since bytes 28 to 35 are read next. These are entries 7 and 8, four
    // bytes each.
    ASSERT_EQ(system.size(), 64u) << "GetDIBits gave no colour table";
    // Grey before silver, as GDI orders them.
    EXPECT_EQ(std::vector<unsigned char>(system.begin() + 28, system.begin() + 36),
              (std::vector<unsigned char>{128, 128, 128, 0, 192, 192, 192, 0}));

    for (const wchar_t* name : {L"TDRAVON", L"TIMPEDANCEDIAGRAM", L"TSURFACEVIEW", L"TORBITVIEW"}) {
        const auto bmp = Resource(RT_BITMAP, name, 0x0C07);
        EXPECT_EQ(Table16(bmp.data(), bmp.size()), system) << std::string(name, name + wcslen(name));
    }

    std::vector<std::pair<String, TBytes>> glyphs;
    CollectGlyphs(ReadBinaryForm(TBytes(Resource(RT_RCDATA, L"TDVBAKBMPEDITOR", Neutral))), glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    int fourBit = 0;
    for (const auto& [owner, data] : glyphs) {
        // Length (4), file header (14), then the information header with the bit count at 14.
        ASSERT_GE(data.size(), 4u + 14 + 40) << UTF8Encode(owner);
        // This is offset 32, the low byte of the bit count, which is enough because bit counts do
        // not exceed 32. Glyphs of other depths are passed over.
        if (data[4 + 14 + 14] != 4)
            continue;
        ++fourBit;
        EXPECT_EQ(Table16(data.data() + 4 + 14, data.size() - 4 - 14), system) << UTF8Encode(owner);
    }
    EXPECT_EQ(fourBit, 2) << "the load and OK glyphs";
}

TEST_F(OsModule, VersionInformationThroughTheVersionApi)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(Path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(Path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    // The pointer returned leads into block, so block has to outlive it and nothing is freed
    // separately.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x000A0007u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x000A0007u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 1u);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS | fixed->dwFileDateLS, 0u);

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {{L"FileDescription", L"Zarn Plenvo"},
                                                                 {L"FileVersion", L"12.1.0.1"},
                                                                 {L"ProductName", L"Zarn Plenvo"},
                                                                 {L"ProductVersion", L"12.1.0.1"}};
    for (auto [key, value] : strings) {
        wchar_t* text = nullptr;
        // The block's name is the language 0409 followed by the code page 04E4, which is 1252 in
        // decimal; the translation entry below holds the same pair.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &len))
            << key;
        EXPECT_EQ(std::wstring(text), value);
    }
    // For these two keys only their presence is checked, not their text.
    for (const wchar_t* key : {L"CompanyName", L"LegalCopyright"}) {
        wchar_t* text = nullptr;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        EXPECT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &len))
            << key;
    }
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &len));
    // Four bytes are exactly one pair of language and code page, so both elements can be read and
    // there is no second translation.
    ASSERT_EQ(len, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);
    EXPECT_FALSE(Resource(RT_VERSION, MAKEINTRESOURCEW(1), 8192).empty());
}
