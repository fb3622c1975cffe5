// Which registered editor a property gets: type, component class and name, the more specific
// registration winning, and a default editor for each type kind.
#include "LabelledCase.hpp"
#include "PropertyEditorRegistry.hpp"
#include "SampleClasses.hpp"
#include "StandardEditors.hpp"

#include <gtest/gtest.h>

namespace {

// The arguments of one RegisterPropertyEditor call. A null Component stands for any component
// class, an empty Name for any property of the type, and a null Editor hides the property.
struct Registration
{
    PTypeInfo Type;
    TClass Component;
    const char16_t* Name;
    TClass Editor;
};

// The Registrations are made first, then the editor chosen for Property on Component is compared
// with Expected. An Expected of nullptr means that the property is hidden.
struct MatchCase : TLabelledCase
{
    std::vector<Registration> Registrations; // made in this order
    const char16_t* Property;
    TClass Component;
    TClass Expected;
};

// Short names for the types and classes of the cases.
const auto Img = [] { return TypeInfoOf<TSampleImage>(); };
// TSampleImageEx descends from TSampleImage. The property Picture has this type and Image has the
// ancestor, so a registration for Img reaches both properties and one for ImgEx reaches Picture
// alone.
const auto ImgEx = [] { return TypeInfoOf<TSampleImageEx>(); };
// Base, Derived and Leaf form one line of descent, so seen from Leaf, a registration for Derived
// is one step away and one for Base two.
const auto Base = [] { return ClassOf<TSampleBase>(); };
const auto Derived = [] { return ClassOf<TSampleDerived>(); };
const auto Leaf = [] { return ClassOf<TSampleLeaf>(); };
// Both editors descend from TClassProperty but are no type kind's default, so getting one of them
// back shows that a registration was applied.
const auto A = [] { return ClassOf<TEditorA>(); };
const auto B = [] { return ClassOf<TEditorB>(); };

class EditorMatching : public ::testing::TestWithParam<MatchCase>
{
protected:
    // The registrations outlive a test, so they are cleared on both sides: a case sees its own
    // only and leaves none for the next.
    void SetUp() override { ClearRegistrations(); }
    void TearDown() override { ClearRegistrations(); }
};

} // namespace

TEST_P(EditorMatching, ChoosesTheMostSpecificRegistration)
{
    const MatchCase& c = GetParam();
    for (const Registration& r : c.Registrations)
        RegisterPropertyEditor(r.Type, r.Component, r.Name, r.Editor);
    // The lookup includes inherited properties: Image is found on TSampleLeaf although TSampleBase
    // publishes it.
    PPropInfo prop = c.Component->FindProperty(c.Property);
    ASSERT_NE(prop, nullptr);
    TClass chosen = GetEditorClass(prop, c.Component);
    // A null class is a valid result for a hidden property, so the message checks it before
    // reading its Name.
    EXPECT_EQ(chosen, c.Expected) << "got " << (chosen ? UTF8Encode(chosen->Name) : "nullptr");
}

// Together the cases fix the ranking: a property name counts first, then the nearer component
// class, then the exact property type, and last the later registration. For Picture on Derived,
// Img with Derived beats ImgEx with Base, because the class is compared before the type. In the
// cases that set two ranks against each other the winner B is registered first, so a rule by which
// the last registration simply wins would fail them.
INSTANTIATE_TEST_SUITE_P(
    Registrations, EditorMatching,
    ::testing::Values(
        MatchCase{"NoRegistrationGivesTheClassDefault", {}, u"Image", Base(), ClassOf<TClassProperty>()},
        MatchCase{"AppliesOnItsComponentClass", {{Img(), Base(), u"", A()}}, u"Image", Base(), A()},
        MatchCase{"AppliesOnADescendantComponentClass", {{Img(), Base(), u"", A()}}, u"Image", Leaf(), A()},
        MatchCase{"DoesNotApplyOnAnAncestorComponentClass",
                  {{Img(), Derived(), u"", A()}},
                  u"Image",
                  Base(),
                  ClassOf<TClassProperty>()},
        MatchCase{"NullComponentClassAppliesToAny", {{Img(), nullptr, u"", A()}}, u"Image", Leaf(), A()},
        MatchCase{"AppliesToADescendantPropertyType", {{Img(), Base(), u"", A()}}, u"Picture", Base(), A()},
        MatchCase{"DoesNotApplyToAnAncestorPropertyType",
                  {{ImgEx(), Base(), u"", A()}},
                  u"Image",
                  Base(),
                  ClassOf<TClassProperty>()},
        MatchCase{
            "NamedPropertyIsMatchedWithoutCase", {{Img(), Base(), u"iMAGE", A()}}, u"Image", Base(), A()},
        MatchCase{"OtherNameDoesNotApply",
                  {{Img(), Base(), u"Picture", A()}},
                  u"Image",
                  Base(),
                  ClassOf<TClassProperty>()},
        MatchCase{"OtherTypeKindDoesNotApply",
                  {{TypeInfoOf<int>(), Base(), u"", A()}},
                  u"Kind",
                  Base(),
                  ClassOf<TEnumProperty>()},
        MatchCase{"NameBeatsNoNameEvenWhenEarlier",
                  {{Img(), Base(), u"Image", B()}, {Img(), Base(), u"", A()}},
                  u"Image",
                  Base(),
                  B()},
        MatchCase{"NameBeatsANearerComponentClass",
                  {{Img(), Base(), u"Image", B()}, {Img(), Leaf(), u"", A()}},
                  u"Image",
                  Leaf(),
                  B()},
        MatchCase{"NearerComponentClassBeatsFartherEvenWhenEarlier",
                  {{Img(), Derived(), u"", B()}, {Img(), Base(), u"", A()}},
                  u"Image",
                  Leaf(),
                  B()},
        MatchCase{"AnyClassIsFartherThanEveryAncestor",
                  {{Img(), Base(), u"", B()}, {Img(), nullptr, u"", A()}},
                  u"Image",
                  Leaf(),
                  B()},
        MatchCase{"NearerComponentClassBeatsExactPropertyType",
                  {{Img(), Derived(), u"", B()}, {ImgEx(), Base(), u"", A()}},
                  u"Picture",
                  Derived(),
                  B()},
        MatchCase{"ExactPropertyTypeBeatsAncestorTypeEvenWhenEarlier",
                  {{ImgEx(), Base(), u"", B()}, {Img(), Base(), u"", A()}},
                  u"Picture",
                  Base(),
                  B()},
        MatchCase{"LaterBeatsEarlierOnATie",
                  {{Img(), Base(), u"", A()}, {Img(), Base(), u"", B()}},
                  u"Image",
                  Base(),
                  B()},
        MatchCase{"NullEditorHidesTheProperty",
                  {{Img(), Base(), u"", A()}, {Img(), Base(), u"", nullptr}},
                  u"Image",
                  Base(),
                  nullptr}),
    CaseLabel());

struct KindCase
{
    const char16_t* Property;
    TClass Expected;
};

// With the registrations cleared, the answer can come only from the default for the property's
// type kind.
class DefaultEditor : public ::testing::TestWithParam<KindCase>
{
protected:
    void SetUp() override { ClearRegistrations(); }
};

TEST_P(DefaultEditor, FollowsTheTypeKind)
{
    PPropInfo prop = ClassOf<TSampleBase>()->FindProperty(GetParam().Property);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(GetEditorClass(prop, ClassOf<TSampleBase>()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefaultEditor,
                         ::testing::Values(KindCase{u"Count", ClassOf<TIntegerProperty>()},
                                           KindCase{u"Kind", ClassOf<TEnumProperty>()},
                                           KindCase{u"Visible", ClassOf<TBoolProperty>()},
                                           KindCase{u"Text", ClassOf<TStringProperty>()},
                                           KindCase{u"Scale", ClassOf<TFloatProperty>()},
                                           KindCase{u"Kinds", ClassOf<TSetProperty>()},
                                           KindCase{u"Image", ClassOf<TClassProperty>()},
                                           KindCase{u"OnChange", ClassOf<TMethodProperty>()}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // The property name becomes the test's name. Test names must be
                             // unique within the suite, so a second case for the same property
                             // needs another label.
                             return UTF8Encode(info.param.Property);
                         });

TEST(RegisterPropertyEditor, RejectsAMissingPropertyType)
{
    // A null type raises at once, unlike a null component class, which is accepted and means any
    // class.
    EXPECT_THROW(RegisterPropertyEditor(nullptr, Base(), u"", A()), EPropertyError);
}
