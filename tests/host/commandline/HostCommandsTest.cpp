// The host's package commands: what they print for scripts, and how they fail.
#include "CapturedRun.hpp"
#include "Classes.hpp"
#include "Commands.hpp"
#include "ExpectedRegistration.hpp"
#include "PackageHost.hpp"
#include "PackageUnderTest.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string Bin(const char* file)
{
    return std::string(BPL_BIN) + "/" + file;
}

// bplhost load of the package, with or without --json and --trace.
Captured LoadPackage(bool json, bool trace)
{
    TOptions options;
    options.Json = json;
    options.Trace = trace;
    return RunCaptured([&] { return LoadCommand(BinFile("zarnplenvo_121DU.bpl"), options); });
}

} // namespace

// Checks the JSON output by searching for quoted pieces of it, so that a name counts only when it
// is complete, not as part of a longer one.
TEST(HostCommands, LoadShowsThePalettePageWithItsEightComponents)
{
    const Captured c = LoadPackage(true, false);
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find("\"page\":\"" + UTF8Encode(ExpectedPalettePage) + "\""), std::string::npos);
    std::size_t pos = 0;
    for (const String& cls : ExpectedPaletteClasses) {
        const std::size_t at = c.Out.find("\"name\":\"" + UTF8Encode(cls) + "\"", pos);
        ASSERT_NE(at, std::string::npos) << UTF8Encode(cls) << " missing or out of order";
        // The next search starts at this hit, so a class printed before its predecessor in the
        // list is not found. That makes the loop check the order as well as the presence.
        pos = at;
    }
    // These are looked for from the start each time: the calls must all be there, but their order
    // is not checked.
    for (const String& call : ExpectedRegistrationCalls)
        EXPECT_NE(c.Out.find("\"" + UTF8Encode(call) + "\""), std::string::npos) << UTF8Encode(call);
    EXPECT_NE(c.Out.find("\"demandLoadState\":\"dlDisable\""), std::string::npos);
    EXPECT_NE(c.Out.find("\"editorClass\":\"TBakGndFileProperty\""), std::string::npos);
}

// The whole life of the package in one run: requirements first, then registration, Initialize and
// Register, and then the way back down to the module being unregistered.
TEST(HostCommands, TraceShowsTheLifecycleInOrder)
{
    const Captured c = LoadPackage(false, true);
    ASSERT_EQ(c.Code, 0) << c.Err;
    const char* events[] = {"load required package zarnplenvo_rt_121DU.bpl",
                            "load package zarnplenvo_121DU",
                            "module registered: zarnplenvo_121DU.bpl",
                            "call Initialize",
                            "unit initialized: SysInit",
                            "call Register of unit Zarn_RegPlenvo",
                            "call Finalize",
                            "unit finalized: SysInit",
                            "unload package zarnplenvo_121DU",
                            "module unregistered: zarnplenvo_121DU.bpl"};
    std::size_t pos = c.Out.find("load required package");
    // The moving position matters beyond the order. The text "load package zarnplenvo_121DU" also
    // occurs inside the unload line; if only that one were found, the search for "module
    // registered" after it would fail.
    for (const char* e : events) {
        const std::size_t at = c.Out.find(e, pos);
        ASSERT_NE(at, std::string::npos) << e;
        pos = at;
    }
    // Reading the metadata first runs nothing of the package: it registers once, after its required
    // packages are loaded.
    EXPECT_GT(c.Out.find("module registered"), c.Out.rfind("load required package")) << c.Out;
    // Searches again from one character past the first hit, which the loop above has already
    // proved to exist; a second registration would be found here.
    EXPECT_EQ(c.Out.find("module registered", c.Out.find("module registered") + 1), std::string::npos)
        << c.Out;
}

TEST(HostCommands, FailuresGiveAMessageAndANonZeroExitCode)
{
    // Each case fails at a different point: the file does not exist, the file exists but is no
    // package, and the package is one but requires another that is absent. The last message must
    // name both the missing package and the one that needs it.
    const std::pair<std::string, std::string> cases[] = {
        {Bin("no-such-package.bpl"), "not found"},
        {Bin("rtl270.bpl"), "is not a package"},
        {Bin("faulty_missing.bpl"), "Required package nosuch270.bpl of faulty_missing not found"},
    };
    for (const auto& [file, message] : cases) {
        const Captured c = RunCaptured([&] { return LoadCommand(UTF8Decode(file), TOptions{}); });
        // EXPECT rather than ASSERT lets the remaining cases run after one has failed.
        EXPECT_NE(c.Code, 0) << file;
        EXPECT_NE(c.Err.find(message), std::string::npos) << c.Err;
    }
    // A module with resources but no package information (the package's satellite) is no package.
    const Captured info =
        RunCaptured([&] { return InfoCommand(UTF8Decode(Bin("zarnplenvo_121DU.satellite")), TOptions{}); });
    EXPECT_NE(info.Code, 0);
    EXPECT_NE(info.Err.find("is not a package: it has no PACKAGEINFO resource"), std::string::npos)
        << info.Err;
}

TEST(HostCommands, AnExceptionOutOfACommandBecomesAMessage)
{
    // The return type has to be written out: a body that only throws would be deduced to return
    // void, while a command returns its exit code.
    const Captured c = RunCaptured([]() -> int { throw EComponentError(u"Register failed"); });
    EXPECT_EQ(c.Code, 1);
    EXPECT_NE(c.Err.find("EComponentError: Register failed"), std::string::npos);
}

// The unit name is written with a capital first letter and the rest in lower case, whatever its
// own spelling: Zarn_RegPlenvo becomes Zarn_regplenvo, and zarnplenvo_121DU becomes
// Zarnplenvo_121du. Underscores and digits stay.
TEST(HostCommands, RegisterIsFoundByTheUnitsDecoratedName)
{
    EXPECT_EQ(RegisterExportName(u"Zarn_RegPlenvo"), "@Zarn_regplenvo@Register$qqrv");
    EXPECT_EQ(RegisterExportName(u"zarnplenvo_121DU"), "@Zarnplenvo_121du@Register$qqrv");
}
