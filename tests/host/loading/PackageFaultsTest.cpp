// Loading packages that fail part-way or name what they require badly: every step is undone on
// every path, so that the same package loads (and fails) again in the same process, and a package
// outside the host's folder uses the modules the host has.
#include "CapturedRun.hpp"
#include "Classes.hpp"
#include "DesignIntf.hpp"
#include "DesignerCommands.hpp"
#include "PackageHost.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

String Bin(const char* file)
{
    return UTF8Decode(std::string(BPL_BIN) + "/" + file);
}

void SetEnv(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// The message of the EPackageError that loading the test package `file` into `host` raises.
std::string LoadError(TPackageHost& host, const char* file)
{
    try {
        host.Load(Bin(file));
    } catch (const EPackageError& e) {
        return UTF8Encode(e.Message);
    }
    ADD_FAILURE() << "Load returned";
    return {};
}

// The faulty packages append each entry point they run to a log file.
class PackageFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::remove(Log);
        SetEnv("FAULTY_PACKAGE_LOG", Log.string());
    }
    void TearDown() override
    {
        SetEnv("FAULTY_PACKAGE_LOG", "");
        fs::remove(Log);
    }
    std::vector<std::string> Calls() const
    {
        std::ifstream in(Log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Whether the module is loaded once the failure has been handled.
    static bool Loaded(const char* file)
    {
        TPackageHost::UnloadDeferred();
        const HINST module = AcquireLoadedModule(UTF8Decode(file));
        if (module)
            UnloadModule(module);
        return module != 0;
    }

    fs::path Log = fs::temp_directory_path() /
                   ("faulty-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "-" + std::to_string(getpid()));
};

TEST_F(PackageFaults, FailedInitializeIsFinalizedAndUnloadedEveryTime)
{
    for (int round = 0; round < 2; ++round) {
        TPackageHost host;
        EXPECT_EQ(LoadError(host, "faulty_initialize.bpl"), "FaultyUnit cannot start");
        EXPECT_EQ(host.Module(), 0u);
        EXPECT_FALSE(Loaded("faulty_initialize.bpl")) << "round " << round;
    }
    const std::vector<std::string> once = {"Initialize", "unit initialization", "Finalize",
                                           "unit finalization"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Calls(), twice);
}

TEST_F(PackageFaults, FailedRegisterLeavesNoRegistrationBehindEveryTime)
{
    for (int round = 0; round < 2; ++round) {
        {
            TPackageHost host;
            host.Load(Bin("faulty_register.bpl"));
            EXPECT_THROW(host.Register(), EComponentError);
            EXPECT_TRUE(RegisteredPropertyEditors().empty()) << "round " << round;
            EXPECT_TRUE(host.Palette().empty()) << "round " << round;
        }
        EXPECT_TRUE(RegisteredPropertyEditors().empty());
        EXPECT_FALSE(Loaded("faulty_register.bpl")) << "round " << round;
    }
    const std::vector<std::string> once = {"Initialize", "unit initialization", "Register", "Finalize",
                                           "unit finalization"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Calls(), twice);
}

TEST_F(PackageFaults, EveryCommandUndoesAFailedRegister)
{
    TOptions options;
    const fs::path script =
        fs::temp_directory_path() / ("faulty-script-" + std::to_string(getpid()) + ".txt");
    std::ofstream(script) << "click SBOK\n";
    options.Input = UTF8Decode(script.string());
    const String package = Bin("faulty_register.bpl");
    const std::function<int()> commands[] = {
        [&] { return LoadCommand(package, options); },
        [&] { return InspectCommand(package, u"TFaultyComponent", options); },
        [&] { return EditCommand(package, u"TFaultyComponent", u"Tag", options); },
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& command : commands) {
            const Captured c = RunCaptured(command);
            EXPECT_EQ(c.Code, 1);
            EXPECT_NE(c.Err.find("EComponentError: FaultyUnit cannot register"), std::string::npos) << c.Err;
            EXPECT_TRUE(RegisteredPropertyEditors().empty());
            EXPECT_EQ(GetClass(u"TFaultyComponent"), nullptr);
            EXPECT_FALSE(Loaded("faulty_register.bpl"));
        }
    fs::remove(script);
    EXPECT_EQ(Calls().size(), 5u * 6u) << "each run initialised, registered and finalised";
}

TEST_F(PackageFaults, RequiredPackageNamedByAPathIsRefusedBeforeAnyCodeRuns)
{
    TPackageHost host;
    EXPECT_EQ(
        LoadError(host, "faulty_names.bpl"),
        "Package faulty_names is refused: its required package \"../rtl270.bpl\" is not a bare file name");
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(Loaded("faulty_names.bpl"));
}

TEST_F(PackageFaults, MissingRequiredPackageNamesWhereItWasLookedFor)
{
    TPackageHost host;
    const std::string message = LoadError(host, "faulty_missing.bpl");
    EXPECT_EQ(message.rfind("Required package nosuch270.bpl of faulty_missing not found (looked in ", 0), 0u)
        << message;
    EXPECT_TRUE(Calls().empty());
}

// A required module file that is damaged or no package is refused before the loader maps it, with a
// message naming the file; the package's own code never runs.
TEST_F(PackageFaults, DamagedOrForeignRequiredModuleIsRefusedBeforeItIsMapped)
{
    const fs::path dir = fs::temp_directory_path() / ("bpltest-damaged-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Cleanup
    {
        fs::path Dir;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(Dir, ec);
        }
    } cleanup{dir};
    fs::copy_file(fs::path(BPL_BIN) / "faulty_damaged.bpl", dir / "faulty_damaged.bpl");
    const auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string module = read(fs::path(BPL_BIN) / "vclx270.bpl");
    ASSERT_GT(module.size(), 4096u);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string message;
    };
    std::vector<Case> cases = {
        {"cut short", module.substr(0, 1000), " outside the file"},
        {"a module without package information", read(fs::path(BPL_BIN) / "zarnplenvo_121DU.satellite"),
         "is not a package: it has no PACKAGEINFO resource"},
    };
    std::string otherMachine = module;
#ifdef _WIN32
    // The COFF header's machine: an ARM64 module.
    const std::size_t peAt =
        static_cast<unsigned char>(module[0x3C]) | static_cast<unsigned char>(module[0x3D]) << 8;
    otherMachine[peAt + 4] = '\x64';
    otherMachine[peAt + 5] = '\xAA';
    cases.push_back({"for another machine", otherMachine, "a Windows module for machine 0xAA64"});
    // The other bitness of x86: machine and optional header magic of the other kind.
    const bool host64 = sizeof(void*) == 8;
    std::string otherBitness = module;
    otherBitness[peAt + 4] = host64 ? '\x4C' : '\x64';
    otherBitness[peAt + 5] = host64 ? '\x01' : '\x86';
    otherBitness[peAt + 24] = '\x0B';
    otherBitness[peAt + 25] = host64 ? '\x01' : '\x02';
    cases.push_back({"of the other bitness", otherBitness,
                     host64 ? "a 32-bit Windows module; this host loads 64-bit modules"
                            : "a 64-bit Windows module; this host loads 32-bit modules"});
#else
    otherMachine[18] = '\xB7'; // e_machine: AArch64
    otherMachine[19] = 0;
    cases.push_back({"for another machine", otherMachine, "built for machine 183"});
#endif
    for (const auto& c : cases) {
        std::ofstream(dir / "damaged270.bpl", std::ios::binary | std::ios::trunc) << c.bytes;
        TPackageHost host;
        std::string message;
        try {
            host.Load(UTF8Decode((dir / "faulty_damaged.bpl").string()));
            ADD_FAILURE() << c.what << ": Load returned";
        } catch (const EPackageError& e) {
            message = UTF8Encode(e.Message);
        }
        EXPECT_EQ(message.rfind("Required package damaged270.bpl of faulty_damaged is refused: ", 0), 0u)
            << c.what << ": " << message;
        EXPECT_NE(message.find("damaged270.bpl"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(Loaded("damaged270.bpl")) << c.what;
    }
    EXPECT_TRUE(Calls().empty());
}

// The copy of a module file that says it is built for another machine: ARM64 on Windows, AArch64
// natively.
std::string OfAnotherMachine(std::string module)
{
#ifdef _WIN32
    const std::size_t peAt =
        static_cast<unsigned char>(module[0x3C]) | static_cast<unsigned char>(module[0x3D]) << 8;
    module[peAt + 4] = '\x64';
    module[peAt + 5] = '\xAA';
#else
    module[18] = '\xB7';
    module[19] = 0;
#endif
    return module;
}

// What the loader maps along with a package without the package requiring it, a runtime package that
// it imports from and the library that this one imports from, is checked before anything is mapped:
// a damaged module, or a package file that is no package, is refused, naming it and the module that
// needs it, and the package's code never runs. The library is no package, and needs none.
TEST_F(PackageFaults, DamagedModuleThatTheLoaderMapsAlongIsRefusedBeforeAnythingIsMapped)
{
    const fs::path dir = fs::temp_directory_path() / ("bpltest-imports-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Cleanup
    {
        fs::path Dir;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(Dir, ec);
        }
    } cleanup{dir};
    fs::copy_file(fs::path(BPL_BIN) / "faulty_imports.bpl", dir / "faulty_imports.bpl");
    const auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
#ifdef _WIN32
    const std::string library = "faulty_library.dll";
#else
    const std::string library = "faulty_library.so";
#endif
    const std::string runtime = "faulty_runtime270.bpl";
    const std::string runtimeBytes = read(fs::path(BPL_BIN) / runtime);
    const std::string libraryBytes = read(fs::path(BPL_BIN) / library);
    ASSERT_GT(runtimeBytes.size(), 4096u);
    ASSERT_GT(libraryBytes.size(), 4096u);
    const auto place = [&](const std::string& runtimeFile, const std::string& libraryFile) {
        std::ofstream(dir / runtime, std::ios::binary | std::ios::trunc) << runtimeFile;
        std::ofstream(dir / library, std::ios::binary | std::ios::trunc) << libraryFile;
    };
    struct Case
    {
        const char* what;
        std::string runtime, library;
        std::string refusal; // how the message starts
        std::string reason;
    };
    const std::string runtimeRefused = "Module " + runtime + " needed by faulty_imports.bpl is refused: ";
    const std::string libraryRefused = "Module " + library + " needed by " + runtime + " is refused: ";
    const Case cases[] = {
        {"the runtime package cut short", runtimeBytes.substr(0, 1000), libraryBytes, runtimeRefused,
         " outside the file"},
        {"its library cut short", runtimeBytes, libraryBytes.substr(0, 1000), libraryRefused,
         " outside the file"},
        {"a runtime package without package information", libraryBytes, libraryBytes, runtimeRefused,
         "is not a package: it has no PACKAGEINFO resource"},
#ifdef _WIN32
        {"its library for another machine", runtimeBytes, OfAnotherMachine(libraryBytes), libraryRefused,
         "a Windows module for machine 0xAA64"},
#else
        {"its library for another machine", runtimeBytes, OfAnotherMachine(libraryBytes), libraryRefused,
         "built for machine 183"},
#endif
    };
    for (const Case& c : cases) {
        place(c.runtime, c.library);
        TPackageHost host;
        std::string message;
        try {
            host.Load(UTF8Decode((dir / "faulty_imports.bpl").string()));
            ADD_FAILURE() << c.what << ": Load returned";
        } catch (const EPackageError& e) {
            message = UTF8Encode(e.Message);
        }
        EXPECT_EQ(message.rfind(c.refusal, 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(Loaded("faulty_imports.bpl")) << c.what;
        EXPECT_FALSE(Loaded(runtime.c_str())) << c.what;
        EXPECT_FALSE(Loaded(library.c_str())) << c.what;
    }
    EXPECT_TRUE(Calls().empty());

    // Intact, both are mapped from the package's folder along with it.
    place(runtimeBytes, libraryBytes);
    TPackageHost host;
    host.Load(UTF8Decode((dir / "faulty_imports.bpl").string()));
    for (const std::string& file : {runtime, library}) {
        const HINST module = AcquireLoadedModule(UTF8Decode(file));
        ASSERT_NE(module, 0u) << file;
        EXPECT_EQ(fs::equivalent(fs::path(UTF8Encode(GetModuleFileNameStr(module))), dir / file), true)
            << file;
        UnloadModule(module);
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Initialize", "unit initialization"}));
}

// The package with copies of every module it requires, in a folder of its own: the host uses the
// modules it has loaded and looks in its own folder first, so that no second copy is loaded.
TEST(PackageSearch, PackageOutsideTheHostsFolderUsesTheHostsModules)
{
    const fs::path dir =
        fs::temp_directory_path() / ("bpltest-package-elsewhere-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(BPL_BIN))
        if (entry.path().extension() == ".bpl")
            fs::copy_file(entry.path(), dir / entry.path().filename());
    struct Cleanup
    {
        fs::path Dir;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(Dir, ec);
        }
    } cleanup{dir};

    TOptions trace;
    trace.Trace = true;
    const String package = UTF8Decode((dir / "zarnplenvo_121DU.bpl").string());
    const Captured c = RunCaptured([&] { return LoadCommand(package, trace); });
    ASSERT_EQ(c.Code, 0) << c.Err;
    const String hostFolder =
        GetModuleFileNameStr(0).substr(0, GetModuleFileNameStr(0).find_last_of(u"/\\") + 1);
    int required = 0;
    for (std::size_t at = c.Out.find("load required package "); at != std::string::npos;
         at = c.Out.find("load required package ", at + 1)) {
        const std::string line = c.Out.substr(at, c.Out.find('\n', at) - at);
        ++required;
        const bool loaded = line.find(": loaded already") != std::string::npos;
        const bool fromHost = line.find(" from " + UTF8Encode(hostFolder)) != std::string::npos;
        EXPECT_TRUE(loaded || fromHost) << line;
    }
    EXPECT_EQ(required, 6);
    EXPECT_NE(c.Out.find("load required package vcl270.bpl: loaded already"), std::string::npos) << c.Out;
}

} // namespace

TEST(PackageSearch, ALoadedModuleIsFoundByItsFileNameWithOneMoreReference)
{
    // The host links the run-time library: it is loaded under its file name.
    const HINST rtl = AcquireLoadedModule(u"rtl270.bpl");
    ASSERT_NE(rtl, 0u);
    const String file = GetModuleFileNameStr(rtl);
    EXPECT_EQ(file.substr(file.find_last_of(u"/\\") + 1), u"rtl270.bpl");
#ifdef _WIN32
    // Windows compares module names case aside.
    const HINST upper = AcquireLoadedModule(u"RTL270.BPL");
    EXPECT_EQ(upper, rtl);
    if (upper)
        UnloadModule(upper);
#endif
    UnloadModule(rtl); // the reference it took; the module stays loaded for the host
    EXPECT_EQ(AcquireLoadedModule(u"rtl270.bpl"), rtl) << "unloaded by one release too many";
    UnloadModule(rtl);

    EXPECT_EQ(AcquireLoadedModule(u"zarnplenvo_121DU.bpl"), 0u) << "the package is loaded by no one here";
    EXPECT_EQ(AcquireLoadedModule(u"no_such_module.bpl"), 0u);
}
