// A satellite resource library beside the module is loaded with it and freed on detach.
#include "PackageFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
bool IsLoaded(const String& path) { return GetModuleHandleW(std::wstring(path.begin(), path.end()).c_str()); }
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

TEST(Satellite, LoadedWithTheModuleAndFreedOnDetach)
{
    const auto exts = ResourceModuleExtensions();
    ASSERT_FALSE(exts.empty());
    const std::string satellite = std::string(BPL_BIN) + "/zarnplenvo_121DU." + UTF8Encode(exts.front());
    std::filesystem::copy_file(std::string(BPL_BIN) + "/zarnplenvo_121DU.satellite", satellite,
                               std::filesystem::copy_options::overwrite_existing);
    struct Remove {
        std::string Path;
        ~Remove() { std::filesystem::remove(Path); }
    } remove{satellite};
    const String satellitePath = UTF8Decode(satellite);
    {
        LoadedModule package(BinPath("zarnplenvo_121DU.bpl"));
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
    LoadedModule package(BinPath("zarnplenvo_121DU.bpl"));
    EXPECT_EQ(FindResourceHInstance(package.Handle), package.Handle);
}
