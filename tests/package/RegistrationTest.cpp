// The package's lifecycle and registration, through its exports.
#include "DesignIntf.hpp"
#include "ExpectedRegistration.hpp"
#include "PackageUnderTest.hpp"
#include "RegistrationRecorder.hpp"

#include <gtest/gtest.h>

namespace {

struct RegistrationTest : ::testing::Test
{
    // The registrations outlive a single test, so they are cleared on both sides of it. TearDown
    // runs before the members are destroyed, which drops entries that point to the module's
    // classes while the module is still loaded.
    void SetUp() override { ClearRegistrations(); }
    void TearDown() override { ClearRegistrations(); }
    TRegistrationRecorder Recorder;
    // Must stay above the three pointers: members are initialised in order, and each pointer is
    // looked up in this module. It stays below Recorder, so the recorder exists before the module
    // loads and until after it is unloaded.
    LoadedModule Package{BinFile("zarnplenvo_121DU.bpl")};
    void (*Initialize)() = Package.Export<void()>("Initialize");
    void (*Finalize)() = Package.Export<void()>("Finalize");
    void (*Register)() = Package.Export<void()>("@Zarn_regplenvo@Register$qqrv");
};

} // namespace

TEST_F(RegistrationTest, GetPackageInfoTableHasOneAddressUnderBothNames)
{
    using Get = PackageInfo();
    auto* full = Package.Export<Get>("@Zarnplenvo_121du@GetPackageInfoTable$qqrv");
    auto* brief = Package.Export<Get>("@GetPackageInfoTable$qqrv");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full, brief);
    // Asked for before Initialize on purpose: the table must be available then, and stay at the
    // same address afterwards.
    const PackageInfo before = full();
    Initialize();
    EXPECT_EQ(full(), before);
    EXPECT_EQ(brief(), before);
    Finalize();
    EXPECT_EQ(Package.Export<void()>("@Zarnplenvo_121du@PackageLoad$qqrv"), Initialize);
    EXPECT_EQ(Package.Export<void()>("@Zarnplenvo_121du@PackageUnload$qqrv"), Finalize);
}

TEST_F(RegistrationTest, OnlyTheExportListIsFoundByName)
{
    // Proves that the lookup by name works, so the null results below mean absent names.
    EXPECT_NE(Package.Export<void()>("@Zarn_regplenvo@TdvBakBMPEditor@"), nullptr);
    // The editor class, the routines behind the decorated names, the library entry and the native
    // build's own tables stay internal.
    for (const char* name : {"@Zarn_regplenvo@TBakGndFileProperty@", "ZarnRegPlenvoRegister",
                             "_ZN15TdvBakBMPEditor11ClassRecordE", "GetPackageInfoTableImpl", "BplEntry",
                             "DllMain", "bpl_export_table", "bpl_resource_data"})
        EXPECT_EQ(Package.Export<void()>(name), nullptr) << name;
}

TEST_F(RegistrationTest, TheTableListsTheContainedUnitsAndSysInitFirst)
{
    const PackageInfo table = Package.Export<PackageInfo()>("@GetPackageInfoTable$qqrv")();
    ASSERT_GT(table->UnitCount, 9);
    // unitName reads entries 0 and 1 without a check of its own, so the test must stop here on
    // another count.
    ASSERT_EQ(table->TypeInfo.UnitCount, 2);
    auto unitName = [&](int i) {
        // Names are stored with their length in the first byte and the text after it: "SysInit" is
        // a 7 followed by seven characters.
        const unsigned char* n = table->TypeInfo.UnitNames[i];
        return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
    };
    EXPECT_EQ(unitName(0), "Zarn_RegPlenvo");
    EXPECT_EQ(unitName(1), "SysInit");
    // The registration unit's own procedures are exported but not in the table.
    auto* regInit = Package.Export<void()>("@Zarn_regplenvo@initialization$qqrv");
    auto* regFini = Package.Export<void()>("@Zarn_regplenvo@Finalization$qqrv");
    // A null here would make the comparisons in the loop meaningless, so both lookups must succeed
    // first.
    ASSERT_NE(regInit, nullptr);
    ASSERT_NE(regFini, nullptr);
    for (int i = 0; i < table->UnitCount; ++i) {
        EXPECT_NE(table->UnitInfo[i].Init, regInit);
        EXPECT_NE(table->UnitInfo[i].FInit, regFini);
    }
    // SysInit comes first: its initialization runs before any other unit's.
    std::vector<String> initialized;
    // The hook writes to a local vector, so it has to be removed before that vector goes out of
    // scope.
    SetLifecycleHook([&initialized](TLifecycleEvent e, const String& s) {
        if (e == TLifecycleEvent::UnitInitialized)
            initialized.push_back(s);
    });
    Initialize();
    // Removed before the assertions, since a failed ASSERT returns from the test at once.
    SetLifecycleHook(nullptr);
    Finalize();
    ASSERT_FALSE(initialized.empty());
    EXPECT_EQ(initialized.front(), u"SysInit");
}

TEST_F(RegistrationTest, RepeatedInitializeAndFinalizeInitialiseAndFinaliseEachUnitOnce)
{
    std::vector<std::string> units;
    SetLifecycleHook([&units](TLifecycleEvent e, const String& s) {
        if (e == TLifecycleEvent::UnitInitialized || e == TLifecycleEvent::UnitFinalized)
            units.push_back((e == TLifecycleEvent::UnitInitialized ? "init " : "fini ") + UTF8Encode(s));
    });
    struct Unhook
    {
        // Runs on every way out, a failed ASSERT included. As `unhook` is declared after `units`,
        // the hook is gone before the vector it writes to.
        ~Unhook() { SetLifecycleHook(nullptr); }
    } unhook;
    Initialize();
    const std::vector<std::string> inits = units;
    ASSERT_FALSE(inits.empty());
    std::vector<std::string> finis;
    // The expected finalisation is the recorded initialisation backwards. The first five
    // characters are the "init " prefix, so "init SysInit" becomes "fini SysInit".
    for (auto it = inits.rbegin(); it != inits.rend(); ++it)
        finis.push_back("fini " + it->substr(5));

    units.clear();
    Initialize();
    // Two Initialize calls are open at this point, so this one only balances the second. The next
    // Finalize balances the first and does the work.
    Finalize();
    EXPECT_TRUE(units.empty()) << "the second Initialize and the first Finalize change nothing";
    Finalize();
    EXPECT_EQ(units, finis);
    units.clear();
    Initialize();
    EXPECT_EQ(units, inits) << "a later Initialize initialises again";
    units.clear();
    Finalize();
    EXPECT_EQ(units, finis);
}

TEST_F(RegistrationTest, LoadingAndInitializeRegisterNothing)
{
    Initialize();
    EXPECT_TRUE(Recorder.Calls().empty());
    EXPECT_TRUE(RegisteredPropertyEditors().empty());
    // The default state shows that the demand-load setting, too, is left to Register.
    EXPECT_EQ(ForcedDemandLoadState(), dlDefault);
    Finalize();
}

TEST_F(RegistrationTest, RegisterMakesItsThreeCallsInOrder)
{
    Initialize();
    Register();
    EXPECT_EQ(Recorder.Calls(), ExpectedRegistrationCalls);
    ASSERT_EQ(RegisteredPropertyEditors().size(), 1u);
    const auto& reg = RegisteredPropertyEditors()[0];
    EXPECT_EQ(reg.PropertyName, u"");
    EXPECT_EQ(reg.ComponentClass->Name, u"TDravon");
    // The type information is the chart library's own: that of TDravon's background image property.
    PPropInfo backImage = reg.ComponentClass->FindProperty(u"BackImage");
    ASSERT_NE(backImage, nullptr);
    EXPECT_EQ(reg.PropertyType, backImage->PropType);
    // TearDown would clear the list only after Finalize; this drops the editor's registration
    // while the package is still initialised.
    ClearRegistrations();
    Finalize();
}

TEST_F(RegistrationTest, AFailingPaletteRegistrationStopsRegisterBeforeTheEditor)
{
    // Stands in for the palette and throws from the test program, so the error has to pass through
    // the module's Register to get back here.
    RegisterComponentsProc = [](const String&, const std::vector<TClass>&) {
        throw EComponentError(u"palette refused");
    };
    Initialize();
    EXPECT_THROW(Register(), EComponentError);
    // Together with the next check this fixes the order of the steps: demand-load state, palette,
    // editor.
    EXPECT_TRUE(RegisteredPropertyEditors().empty());
    EXPECT_EQ(ForcedDemandLoadState(), dlDisable); // the earlier step keeps its effect
    Finalize();
}

TEST_F(RegistrationTest, WithoutAPaletteRegisterRaisesTheClassLibrarysError)
{
    RegisterComponentsProc = nullptr;
    Initialize();
    EXPECT_THROW(Register(), EComponentError);
    Finalize();
}
