// What the Object Inspector shows for a selection: rows, values, sub-properties, and which
// properties remain when several components are selected.
#include "ComponentProperties.hpp"
#include "SampleClasses.hpp"
#include "StandardEditors.hpp"

#include <gtest/gtest.h>

namespace {

// Takes the names of the given level only, in row order; sub-properties need a call of their own.
std::vector<std::string> Names(const std::vector<TInspectorRow>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(UTF8Encode(row.Name));
    return names;
}

class ObjectInspector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearRegistrations();
        // The counter is static and would otherwise carry the calls of an earlier test into this
        // one.
        TDialogEditor::EditCalls = 0;
        First->SetName(u"Chart1");
        Second->SetName(u"Chart2");
    }
    void TearDown() override { ClearRegistrations(); }

    // Members are constructed in the order of declaration, and First and Second take the form as
    // their owner, so Form has to come before them. The form frees both, hence the plain pointers.
    TSampleForm Form{nullptr};
    TSampleBase* First = new TSampleBase(&Form);
    TSampleBase* Second = new TSampleBase(&Form);
};

} // namespace

TEST_F(ObjectInspector, ShowsEveryPublishedPropertyAncestorsFirst)
{
    auto rows = InspectSelection({First});
    // Name comes from TComponent and therefore leads; the others follow in the order of
    // TSampleBase's published table.
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Name", "Image", "Picture", "Count", "Kind", "Visible",
                                                     "Text", "Scale", "Kinds", "OnChange"}));
    // The lookup ignores case: "name" finds the row Name.
    EXPECT_EQ(UTF8Encode(FindRow(rows, u"name")->Value), "Chart1");
}

TEST_F(ObjectInspector, ExpandsSubPropertiesOfObjectsAndSets)
{
    First->Image->Caption = u"logo";
    auto rows = InspectSelection({First});
    TInspectorRow* image = FindRow(rows, u"Image");
    ASSERT_NE(image, nullptr);
    // An object property shows its class name in parentheses, while its contents appear in the
    // sub-rows.
    EXPECT_EQ(UTF8Encode(image->Value), "(TSampleImage)");
    EXPECT_EQ(Names(image->SubProperties), (std::vector<std::string>{"Caption", "Width"}));
    EXPECT_EQ(UTF8Encode(image->SubProperties[0].Value), "logo");
    EXPECT_EQ(Names(FindRow(rows, u"Kinds")->SubProperties),
              (std::vector<std::string>{"skLine", "skBar", "skPie"}));
    // A plain integer has nothing to expand into, so its row carries no sub-rows.
    EXPECT_TRUE(FindRow(rows, u"Count")->SubProperties.empty());
}

TEST_F(ObjectInspector, SeveralComponentsShowOnlyTheirCommonProperties)
{
    auto* other = new TSampleOther(&Form);
    // Count stays because it is an integer on both, and Name because both inherit it from
    // TComponent; Image and the rest are absent from TSampleOther.
    auto rows = InspectSelection({First, other});
    // Kind is a TSampleKind on one and a string on the other: not common.
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Name", "Count"}));
}

TEST_F(ObjectInspector, DifferingValuesShowNoTextAndEqualOnesShowTheirs)
{
    First->Count = 1;
    Second->Count = 2;
    First->Text = Second->Text = u"same";
    auto rows = InspectSelection({First, Second});
    // The values 1 and 2 differ, so the row remains but its text is empty.
    EXPECT_EQ(UTF8Encode(FindRow(rows, u"Count")->Value), "");
    EXPECT_EQ(UTF8Encode(FindRow(rows, u"Text")->Value), "same");
}

TEST_F(ObjectInspector, WritingARowOfSeveralComponentsWritesEachOfThem)
{
    auto rows = InspectSelection({First, Second});
    // One editor stands behind the row for both components, so a single SetValue has to reach
    // First and Second alike.
    FindRow(rows, u"Count")->Editor->SetValue(String(u"5"));
    EXPECT_EQ(First->Count, 5);
    EXPECT_EQ(Second->Count, 5);
}

TEST_F(ObjectInspector, PropertyWithoutMultiSelectIsOfferedForOneComponentOnly)
{
    // The attributes of TDialogEditor are paDialog and paSubProperties, without multi-select, so
    // Image drops out once two components are selected. The registration names Image alone;
    // Picture, whose type descends from TSampleImage, keeps its default editor and stays.
    RegisterPropertyEditor(TypeInfoOf<TSampleImage>(), ClassOf<TSampleBase>(), u"Image",
                           ClassOf<TDialogEditor>());
    auto single = InspectSelection({First});
    ASSERT_NE(FindRow(single, u"Image"), nullptr);
    EXPECT_EQ(FindRow(single, u"Image")->Editor->ClassType(), ClassOf<TDialogEditor>());

    auto both = InspectSelection({First, Second});
    EXPECT_EQ(FindRow(both, u"Image"), nullptr);
    EXPECT_NE(FindRow(both, u"Picture"), nullptr);
}

TEST_F(ObjectInspector, InvokingTheDialogCallsEdit)
{
    // The empty name applies the editor to every property of this type or a descendant, so Picture
    // would get it too; the test uses the Image row.
    RegisterPropertyEditor(TypeInfoOf<TSampleImage>(), ClassOf<TSampleBase>(), u"", ClassOf<TDialogEditor>());
    auto rows = InspectSelection({First});
    TInspectorRow* image = FindRow(rows, u"Image");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->Attributes.Contains(paDialog));
    image->Editor->Edit();
    EXPECT_EQ(TDialogEditor::EditCalls, 1);
}

TEST_F(ObjectInspector, HiddenPropertyIsNotShown)
{
    // The null editor hides the property, and the name limits this to Count, so Kind must still be
    // shown.
    RegisterPropertyEditor(TypeInfoOf<int>(), ClassOf<TSampleBase>(), u"Count", nullptr);
    auto rows = InspectSelection({First});
    EXPECT_EQ(FindRow(rows, u"Count"), nullptr);
    EXPECT_NE(FindRow(rows, u"Kind"), nullptr);
}

TEST_F(ObjectInspector, EmptySelectionShowsNothing)
{
    // No component gives an empty list and no exception.
    EXPECT_TRUE(InspectSelection({}).empty());
}
