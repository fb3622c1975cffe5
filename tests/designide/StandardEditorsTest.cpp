// The default editors of each type kind: value text, writing a text back, the offered values.
#include "StandardEditors.hpp"
#include "PropertyEditorRegistry.hpp"
#include "SampleClasses.hpp"

#include <gtest/gtest.h>

namespace {

// Counts the change reports of the editors: the tests expect one for a text that is stored and
// none for one that is refused.
struct CountingDesigner : IDesigner
{
    void Modified() override { ++Changes; }
    int Changes = 0;
};

class StandardEditors : public ::testing::Test
{
protected:
    void SetUp() override { ClearRegistrations(); }

    // Makes a new editor on each call, bound to the property of Chart and reporting to Designer.
    // What it shows therefore comes from the component and not from an earlier editor.
    std::unique_ptr<TPropertyEditor> EditorOf(const char16_t* name)
    {
        PPropInfo prop = GetPropInfo(Chart, name);
        // ASSERT_NE works only in functions returning void, so this one uses EXPECT_NE.
        EXPECT_NE(prop, nullptr) << UTF8Encode(name);
        return CreatePropertyEditor(&Designer, Chart, prop);
    }

    std::vector<String> ValuesOf(const char16_t* name)
    {
        std::vector<String> values;
        // The values arrive through the callback during the call; the temporary editor lives until
        // the end of the statement.
        EditorOf(name)->GetValues([&values](const String& v) { values.push_back(v); });
        return values;
    }

    CountingDesigner Designer;
    // Form comes before Chart, which takes it as owner. Its published methods are also the
    // handlers that OnChange offers and accepts by name.
    TSampleForm Form{nullptr};
    TSampleBase* Chart = new TSampleBase(&Form); // owned by the form
};

// Shown may differ from Input, since the editor answers in its own spelling: SKBAR is shown as
// skBar.
struct RoundTrip
{
    const char16_t* Property;
    const char16_t* Input;
    const char16_t* Shown; // the value text afterwards
};

// The test library finds this function through the namespace of its argument, so it has to stay in
// the same namespace as RoundTrip.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << UTF8Encode(c.Property) << " <- '" << UTF8Encode(c.Input) << "'";
}

// StandardEditors already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditorRoundTrip : public StandardEditors, public ::testing::WithParamInterface<RoundTrip>
{};

} // namespace

TEST_P(EditorRoundTrip, StoresTheTextAndShowsItBack)
{
    auto editor = EditorOf(GetParam().Property);
    editor->SetValue(String(GetParam().Input));
    // A second editor reads the value back, so a text held only by the first one would not pass.
    EXPECT_EQ(UTF8Encode(EditorOf(GetParam().Property)->GetValue()), UTF8Encode(GetParam().Shown));
    EXPECT_EQ(Designer.Changes, 1);
}

// Names are matched without regard to case and shown as declared. A set ignores blanks around its
// elements and lists them in element order, so [skPie,skLine] comes back as [skLine,skPie]. An
// empty text is a valid string value, and an empty pair of brackets a valid empty set.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorRoundTrip,
    ::testing::Values(RoundTrip{u"Count", u"42", u"42"}, RoundTrip{u"Count", u"-7", u"-7"},
                      RoundTrip{u"Kind", u"skPie", u"skPie"}, RoundTrip{u"Kind", u"SKBAR", u"skBar"},
                      RoundTrip{u"Visible", u"True", u"True"}, RoundTrip{u"Visible", u"false", u"False"},
                      RoundTrip{u"Text", u"Chart title", u"Chart title"}, RoundTrip{u"Text", u"", u""},
                      RoundTrip{u"Scale", u"1.5", u"1.5"}, RoundTrip{u"Scale", u"0.1", u"0.1"},
                      RoundTrip{u"Scale", u"-2e300", u"-2e+300"},
                      RoundTrip{u"Kinds", u"[skPie,skLine]", u"[skLine,skPie]"},
                      RoundTrip{u"Kinds", u" [ skPie , skBar ] ", u"[skBar,skPie]"},
                      RoundTrip{u"Kinds", u"[]", u"[]"}, RoundTrip{u"OnChange", u"ChartClick", u"ChartClick"},
                      RoundTrip{u"OnChange", u"chartchange", u"ChartChange"}));

namespace {
struct BadInput
{
    const char16_t* Property;
    const char16_t* Input;
};
void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << UTF8Encode(c.Property) << " <- '" << UTF8Encode(c.Input) << "'";
}
class EditorRejects : public StandardEditors, public ::testing::WithParamInterface<BadInput>
{};
} // namespace

// A refused text must raise, leave the property as it was and report no change to the designer.
TEST_P(EditorRejects, RaisesAndKeepsTheValue)
{
    auto editor = EditorOf(GetParam().Property);
    const String before = editor->GetValue();
    EXPECT_THROW(editor->SetValue(String(GetParam().Input)), Exception);
    EXPECT_EQ(UTF8Encode(editor->GetValue()), UTF8Encode(before));
    EXPECT_EQ(Designer.Changes, 0);
}

// The whole text has to be valid: 4x is not taken as 4, and the blank after 1.5 is refused
// although sets allow blanks. A set also needs its brackets, even for one known element.
INSTANTIATE_TEST_SUITE_P(Kinds, EditorRejects,
                         ::testing::Values(BadInput{u"Count", u"4x"}, BadInput{u"Count", u""},
                                           BadInput{u"Kind", u"skNone"}, BadInput{u"Visible", u"yes"},
                                           BadInput{u"Scale", u"abc"}, BadInput{u"Scale", u"1.5 "},
                                           BadInput{u"Kinds", u"skLine"}, BadInput{u"Kinds", u"[skNone]"},
                                           BadInput{u"OnChange", u"NoSuchHandler"}));

TEST_F(StandardEditors, ShowsTheStoredValues)
{
    Chart->Count = 12;
    Chart->Kind = skBar;
    Chart->Visible = true;
    Chart->Text = u"Pressure";
    Chart->Scale = 0.25;
    // Bits 1 and 2 are set, which are skBar and skPie; bit 0, skLine, is clear.
    Chart->Kinds = static_cast<TSampleKinds>(0b110);
    // The event is put together directly from the form and the method's thunk, so the editor has
    // to get from these back to the name ChartChange.
    Chart->OnChange = TNotifyEvent{&Form, &published::MethodThunk<&TSampleForm::ChartChange>::Call};
    const std::vector<std::pair<const char16_t*, const char*>> expected = {{u"Count", "12"},
                                                                           {u"Kind", "skBar"},
                                                                           {u"Visible", "True"},
                                                                           {u"Text", "Pressure"},
                                                                           {u"Scale", "0.25"},
                                                                           {u"Kinds", "[skBar,skPie]"},
                                                                           {u"OnChange", "ChartChange"},
                                                                           {u"Image", "(TSampleImage)"}};
    for (const auto& [name, text] : expected)
        EXPECT_EQ(UTF8Encode(EditorOf(name)->GetValue()), text) << UTF8Encode(name);
}

TEST_F(StandardEditors, AnUnnamedEnumerationValueShowsItsNumber)
{
    // The highest named value is skPie with 2. The enum is stored in a uint8_t, so it can hold 9,
    // for which there is no name to show.
    Chart->Kind = static_cast<TSampleKind>(9);
    EXPECT_EQ(UTF8Encode(EditorOf(u"Kind")->GetValue()), "9");
}

TEST_F(StandardEditors, OfferValueListsInTheirOrder)
{
    // Enumeration values come in declared order, False before True, and handlers in the order of
    // the form's published table.
    EXPECT_EQ(ValuesOf(u"Kind"), (std::vector<String>{u"skLine", u"skBar", u"skPie"}));
    EXPECT_EQ(ValuesOf(u"Visible"), (std::vector<String>{u"False", u"True"}));
    EXPECT_EQ(ValuesOf(u"OnChange"), (std::vector<String>{u"ChartChange", u"ChartClick"}));
    for (const char16_t* name : {u"Kind", u"Visible", u"OnChange"})
        EXPECT_TRUE(EditorOf(name)->GetAttributes().Contains(paValueList)) << UTF8Encode(name);
}

TEST_F(StandardEditors, SetExpandsIntoOneSwitchPerElement)
{
    Chart->Kinds = static_cast<TSampleKinds>(0b001);
    auto editor = EditorOf(u"Kinds");
    ASSERT_TRUE(editor->GetAttributes().Contains(paSubProperties));
    std::vector<std::unique_ptr<TPropertyEditor>> elements;
    editor->GetProperties(
        [&elements](std::unique_ptr<TPropertyEditor> e) { elements.push_back(std::move(e)); });
    // The set has one element for each name of TSampleKind, whether it is in the set or not; the
    // code below indexes them, so the count is asserted first.
    ASSERT_EQ(elements.size(), 3u);
    std::vector<std::string> shown;
    for (auto& e : elements)
        shown.push_back(UTF8Encode(e->GetName() + u"=" + e->GetValue()));
    EXPECT_EQ(shown, (std::vector<std::string>{"skLine=True", "skBar=False", "skPie=False"}));

    // The set starts as 0b001; switching skPie on gives 0b101 and switching skLine off then gives
    // 0b100. Each element editor has to change the current set: if the second worked from the
    // value at the time of expansion, skPie would be lost and 0 would remain.
    elements[2]->SetValue(String(u"True"));
    elements[0]->SetValue(String(u"False"));
    EXPECT_EQ(static_cast<int>(Chart->Kinds), 0b100);
    // The editor made before these writes shows the new set, so it reads the component each time.
    EXPECT_EQ(UTF8Encode(editor->GetValue()), "[skPie]");
}

TEST_F(StandardEditors, ClassPropertyExpandsIntoTheObjectsProperties)
{
    Chart->Image->Caption = u"logo";
    Chart->Image->Width = 16;
    auto editor = EditorOf(u"Image");
    ASSERT_TRUE(editor->GetAttributes().Contains(paSubProperties));
    std::vector<std::string> shown;
    editor->GetProperties([&shown](std::unique_ptr<TPropertyEditor> sub) {
        // The class name is part of the text to show that each sub-property gets the default
        // editor of its own type kind.
        shown.push_back(UTF8Encode(sub->GetName() + u"=" + sub->GetValue() + u" " + sub->ClassName()));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Caption=logo TStringProperty", "Width=16 TIntegerProperty"}));
}

TEST_F(StandardEditors, EmptyHandlerNameClearsTheEvent)
{
    auto editor = EditorOf(u"OnChange");
    // A handler is set first, so that the empty text has something to clear. For an event the
    // empty text is a valid value, whereas Count refuses it.
    editor->SetValue(String(u"ChartClick"));
    ASSERT_TRUE(static_cast<bool>(Chart->OnChange));
    editor->SetValue(String());
    EXPECT_FALSE(static_cast<bool>(Chart->OnChange));
    EXPECT_EQ(UTF8Encode(editor->GetValue()), "");
}
