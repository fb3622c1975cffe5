// The package's Register as the IDE sees it, and what the Object Inspector then shows for each of
// the eight chart classes.
#include "ComponentProperties.hpp"
#include "ExpectedRegistration.hpp"
#include "PackageUnderTest.hpp"
#include "ZarnChart.hpp"

#include <gtest/gtest.h>

namespace {

// A chart class of the application's own, derived from the general chart.
class TMyDravon : public TDravon
{
    PUBLISHED_CLASS(TMyDravon, TDravon);

public:
    using TDravon::TDravon;
};
PUBLISHED_TABLE(TMyDravon)

bool UsesEditor(const std::vector<TInspectorRow>& rows, TClass editor)
{
    // Searches nested rows too, so an editor used only inside a class property is also found.
    for (const auto& row : rows)
        if (row.Editor->ClassType() == editor || UsesEditor(row.SubProperties, editor))
            return true;
    return false;
}

class PackageRegistration : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so Root goes, with whatever it still owns, before
    // Package does.
    TRegisteredPackage Package;
    TComponent Root{nullptr};
};

} // namespace

TEST_F(PackageRegistration, RegistersTheBackgroundEditorLastForEveryImagePropertyOfTheChart)
{
    EXPECT_EQ(Package.Calls(), ExpectedRegistrationCalls);

    // Stops the test here if the list is empty, because back() needs an element.
    ASSERT_EQ(RegisteredPropertyEditors().size(), 1u);
    const TPropertyEditorRegistration& r = RegisteredPropertyEditors().back();
    EXPECT_EQ(r.PropertyType, TypeInfoOf<TBakGndImg>());
    EXPECT_EQ(r.ComponentClass, ClassOf<TDravon>());
    // An empty name leaves the registration open to every property of this type in the chart
    // class, whatever the property is called.
    EXPECT_TRUE(r.PropertyName.empty());
    ASSERT_NE(r.EditorClass, nullptr);
    EXPECT_TRUE(r.EditorClass->InheritsFrom(ClassOf<TClassProperty>()));
}

TEST_F(PackageRegistration, ChartAndItsDescendantsGetTheEditorForTheBackgroundImage)
{
    TDravon chart(&Root);
    // Both charts are locals, so they are destroyed before the fixture's Root and have left its
    // ownership by then.
    TMyDravon mine(&Root);
    chart.GetBackImage()->Name = u"c:\\pictures\\sky.bmp";
    // Only `chart` is changed. `mine` keeps its defaults, so the loop expects "FillMode=bfTile"
    // for the first and "FillMode=bfSimple" for the second.
    chart.GetBackImage()->FillMode = bfTile;
    for (TDravon* component : {&chart, static_cast<TDravon*>(&mine)}) {
        SCOPED_TRACE(UTF8Encode(component->ClassName()));
        auto rows = InspectSelection({component});
        TInspectorRow* row = FindRow(rows, u"BackImage");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Editor->ClassType(), Package.RegisteredEditor());
        EXPECT_EQ(row->Attributes.ToInt(), 6u);
        std::vector<std::string> subs;
        for (const auto& sub : row->SubProperties)
            subs.push_back(UTF8Encode(sub.Name + u"=" + sub.Value));
        const std::string name = UTF8Encode(component->GetBackImage()->Name);
        const std::string fill = component == &chart ? "bfTile" : "bfSimple";
        // Compares the whole list, so an extra sub-property or another order fails as well.
        EXPECT_EQ(subs, (std::vector<std::string>{"Name=" + name, "IncldPath=False", "FillMode=" + fill}));
    }
}

TEST_F(PackageRegistration, TheOtherSevenClassesDoNotGetTheEditor)
{
    for (TClass cls :
         {ClassOf<TImpedanceDiagram>(), ClassOf<TIsolineView>(), ClassOf<TQuartileView>(),
          ClassOf<TDialMeter>(), ClassOf<THueLegend>(), ClassOf<TSurfaceView>(), ClassOf<TOrbitView>()}) {
        SCOPED_TRACE(UTF8Encode(cls->Name));
        // Created through the class reference with Root as owner, but the pointer frees it at the
        // end of each pass, before Root could.
        std::unique_ptr<TObject> component(cls->Create(&Root));
        auto rows = InspectSelection({static_cast<TPersistent*>(dynamic_cast<TComponent*>(component.get()))});
        // UsesEditor returns false for an empty list, so without this check the next one could
        // pass on no rows at all.
        EXPECT_FALSE(rows.empty());
        EXPECT_FALSE(UsesEditor(rows, Package.RegisteredEditor()));
    }
}

TEST_F(PackageRegistration, DialMeterFaceImageKeepsTheGeneralObjectEditor)
{
    TDialMeter meter(&Root);
    auto rows = InspectSelection({&meter});
    TInspectorRow* face = FindRow(rows, u"FaceImage");
    ASSERT_NE(face, nullptr);
    // Needs the exact class: the registered editor also descends from TClassProperty, so an
    // InheritsFrom check could not tell the two apart.
    EXPECT_EQ(face->Editor->ClassType(), ClassOf<TClassProperty>());
    EXPECT_FALSE(face->Attributes.Contains(paDialog));
}

TEST_F(PackageRegistration, TwoSelectedChartsDoNotOfferTheBackgroundImage)
{
    TDravon first(&Root), second(&Root);
    auto rows = InspectSelection({&first, &second});
    EXPECT_EQ(FindRow(rows, u"BackImage"), nullptr);
    // Shows that the double selection still yields rows, so the missing BackImage is not just the
    // result of an empty list.
    EXPECT_NE(FindRow(rows, u"Title"), nullptr);
}
