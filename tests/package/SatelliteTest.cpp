// A satellite resource library beside the module is loaded with it and freed on detach.
#include "PackageUnderTest.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
bool IsLoaded(const String& path)
{
    return GetModuleHandleW(std::wstring(path.begin(), path.end()).c_str());
}
#else
#include <dlfcn.h>
bool IsLoaded(const String& path)
{
    void* h = dlopen(UTF8Encode(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}
#endif

namespace fs = std::filesystem;

// The modules in a folder of the test's own, so that the satellite is seen by this test alone.
struct ModuleFolder
{
    ModuleFolder()
    {
        fs::create_directories(Dir);
        for (const auto& entry : fs::directory_iterator(BPL_BIN)) {
            const auto ext = entry.path().extension();
            if (ext == ".bpl" || ext == ".dll")
                fs::copy_file(entry.path(), Dir / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        }
    }
    ~ModuleFolder() { fs::remove_all(Dir); }
    fs::path Dir = fs::path(BPL_BIN) / "satellite-test";
};

TEST(Satellite, LoadedWithTheModuleAndFreedOnDetach)
{
    const auto exts = ResourceModuleExtensions();
    ASSERT_FALSE(exts.empty());
    ModuleFolder folder;
    const fs::path satellite = folder.Dir / ("zarnplenvo_121DU." + UTF8Encode(exts.front()));
    fs::copy_file(fs::path(BPL_BIN) / "zarnplenvo_121DU.satellite", satellite);
    const String satellitePath = UTF8Decode(satellite.string());
    {
        LoadedModule package(UTF8Decode((folder.Dir / "zarnplenvo_121DU.bpl").string()));
        const HINST res = FindResourceHInstance(package.Handle);
        ASSERT_NE(res, package.Handle);
        TResourceBytes bytes;
        ASSERT_TRUE(FindModuleResource(res, TResId::Of(RT_RCDATA_ID), TResId::Of(u"DESCRIPTION"), -1, bytes));
        EXPECT_GT(bytes.Size, 40u); // the localized text is longer than the module's own
        EXPECT_TRUE(IsLoaded(satellitePath));
    }
    EXPECT_FALSE(IsLoaded(satellitePath));
}

TEST(Satellite, WithoutOneTheModuleIsItsOwnResourceModule)
{
    LoadedModule package(BinFile("zarnplenvo_121DU.bpl"));
    EXPECT_EQ(FindResourceHInstance(package.Handle), package.Handle);
}
