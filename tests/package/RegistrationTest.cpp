// The package's lifecycle and registration, through its exports.
#include "DesignIntf.hpp"
#include "PackageFixture.hpp"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Calls;

void RecordComponents(const String& page, const std::vector<TClass>& classes)
{
    std::string call = "RegisterComponents(" + UTF8Encode(page);
    for (TClass c : classes)
        call += " " + UTF8Encode(c->Name);
    Calls.push_back(call + ")");
}

void RecordCall(const String& call)
{
    Calls.push_back(UTF8Encode(call));
}

struct RegistrationTest : ::testing::Test
{
    void SetUp() override
    {
        Calls.clear();
        ClearRegistrations();
        RegisterComponentsProc = RecordComponents;
        SetRegistrationObserver(RecordCall);
    }
    void TearDown() override
    {
        RegisterComponentsProc = nullptr;
        SetRegistrationObserver(nullptr);
        ClearRegistrations();
    }
    LoadedModule Package{BinPath("zarnplenvo_121DU.bpl")};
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
    EXPECT_NE(Package.Export<void()>("@Zarn_regplenvo@TdvBakBMPEditor@"), nullptr);
    // The editor class, the routines behind the decorated names, the library entry and the native
    // build's own tables stay internal.
    for (const char* name :
         {"@Zarn_regplenvo@TBakGndFileProperty@", "ZarnRegPlenvoRegister", "ZarnDvBakBMPEditorClassRef",
          "GetPackageInfoTableImpl", "BplEntry", "DllMain", "bpl_export_table", "bpl_resource_data"})
        EXPECT_EQ(Package.Export<void()>(name), nullptr) << name;
}

TEST_F(RegistrationTest, TheTableListsTheContainedUnitsAndSysInitFirst)
{
    const PackageInfo table = Package.Export<PackageInfo()>("@GetPackageInfoTable$qqrv")();
    ASSERT_GT(table->UnitCount, 9);
    ASSERT_EQ(table->TypeInfo.UnitCount, 2);
    auto unitName = [&](int i) {
        const unsigned char* n = table->TypeInfo.UnitNames[i];
        return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
    };
    EXPECT_EQ(unitName(0), "Zarn_RegPlenvo");
    EXPECT_EQ(unitName(1), "SysInit");
    // The registration unit's own procedures are exported but not in the table.
    auto* regInit = Package.Export<void()>("@Zarn_regplenvo@initialization$qqrv");
    auto* regFini = Package.Export<void()>("@Zarn_regplenvo@Finalization$qqrv");
    ASSERT_NE(regInit, nullptr);
    ASSERT_NE(regFini, nullptr);
    for (int i = 0; i < table->UnitCount; ++i) {
        EXPECT_NE(table->UnitInfo[i].Init, regInit);
        EXPECT_NE(table->UnitInfo[i].FInit, regFini);
    }
    // SysInit comes first: its initialization runs before any other unit's.
    SetLifecycleHook([](TLifecycleEvent e, const String& s) {
        if (e == TLifecycleEvent::UnitInitialized)
            Calls.push_back(UTF8Encode(s));
    });
    Initialize();
    SetLifecycleHook(nullptr);
    Finalize();
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front(), "SysInit");
}

TEST_F(RegistrationTest, RepeatedInitializeAndFinalizeInitialiseAndFinaliseEachUnitOnce)
{
    SetLifecycleHook([](TLifecycleEvent e, const String& s) {
        if (e == TLifecycleEvent::UnitInitialized || e == TLifecycleEvent::UnitFinalized)
            Calls.push_back((e == TLifecycleEvent::UnitInitialized ? "init " : "fini ") + UTF8Encode(s));
    });
    struct Unhook
    {
        ~Unhook() { SetLifecycleHook(nullptr); }
    } unhook;
    Initialize();
    const std::vector<std::string> inits = Calls;
    ASSERT_FALSE(inits.empty());
    std::vector<std::string> finis;
    for (auto it = inits.rbegin(); it != inits.rend(); ++it)
        finis.push_back("fini " + it->substr(5));

    Calls.clear();
    Initialize();
    Finalize();
    EXPECT_TRUE(Calls.empty()) << "the second Initialize and the first Finalize change nothing";
    Finalize();
    EXPECT_EQ(Calls, finis);
    Calls.clear();
    Initialize();
    EXPECT_EQ(Calls, inits) << "a later Initialize initialises again";
    Calls.clear();
    Finalize();
    EXPECT_EQ(Calls, finis);
}

TEST_F(RegistrationTest, LoadingAndInitializeRegisterNothing)
{
    Initialize();
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(RegisteredPropertyEditors().empty());
    EXPECT_EQ(ForcedDemandLoadState(), dlDefault);
    Finalize();
}

TEST_F(RegistrationTest, RegisterMakesItsThreeCallsInOrder)
{
    Initialize();
    Register();
    const std::vector<std::string> expected = {
        "ForceDemandLoadState(dlDisable)",
        "RegisterComponents(Zarn-Chart TDravon TImpedanceDiagram TIsolineView TQuartileView TDialMeter "
        "THueLegend "
        "TSurfaceView TOrbitView)",
        "RegisterPropertyEditor(TBakGndImg, TDravon, '', TBakGndFileProperty)",
    };
    EXPECT_EQ(Calls, expected);
    ASSERT_EQ(RegisteredPropertyEditors().size(), 1u);
    const auto& reg = RegisteredPropertyEditors()[0];
    EXPECT_EQ(reg.PropertyName, u"");
    EXPECT_EQ(reg.ComponentClass->Name, u"TDravon");
    // The type information is the chart library's own: that of TDravon's background image property.
    PPropInfo backImage = reg.ComponentClass->FindProperty(u"BackImage");
    ASSERT_NE(backImage, nullptr);
    EXPECT_EQ(reg.PropertyType, backImage->PropType);
    ClearRegistrations();
    Finalize();
}

TEST_F(RegistrationTest, AFailingPaletteRegistrationStopsRegisterBeforeTheEditor)
{
    RegisterComponentsProc = [](const String&, const std::vector<TClass>&) {
        throw EComponentError(u"palette refused");
    };
    Initialize();
    EXPECT_THROW(Register(), EComponentError);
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
