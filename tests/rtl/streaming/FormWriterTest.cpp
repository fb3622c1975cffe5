/*
 * Checks how live components are turned into forms: which properties are written, in what order,
 * how children are nested and which values raise an error. Components are either read from a text
 * form or built in code, then written as binary or as a TFormObject tree that the tests can
 * inspect directly. The fixture registers the classes and colours before each test and removes
 * them afterwards, which the reading of child components by class name depends on.
 */
#include "FormWriter.hpp"
#include "FormPrinters.hpp"
#include "FormReader.hpp"
#include "FormTestClasses.hpp"
#include "FormTestData.hpp"
#include "FormText.hpp"

#include <gtest/gtest.h>

namespace {

// Registration is shared by the whole process, so TearDown undoes what SetUp did and leaves
// nothing behind for other tests. TStreamRoot is not registered here, because the tests construct
// the root themselves and pass it to the reader.
class FormWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClasses({ClassOf<TStreamChild>(), ClassOf<TStreamOther>()});
        RegisterStreamColors();
    }
    void TearDown() override
    {
        UnRegisterClass(ClassOf<TStreamChild>());
        UnRegisterClass(ClassOf<TStreamOther>());
        UnregisterStreamColors();
    }
};

// In the order the writer visits properties: published ones as declared, then defined ones.
const std::string DialogText = DialogWithFirstChild + R"(    object Inner: TStreamChild
      Count = 0
      Font.Color = 0
    end
  end
  object Second: TStreamChild
    Count = 0
    Font.Color = clStreamRed
    Buddy = Dialog
  end
end
)";

TEST_F(FormWriter, WritingWhatWasReadGivesTheSameForm)
{
    // The first comparison is made in text, where a difference can be read. It also covers links
    // between components, such as Buddy, which is written as the name of the component it points
    // to.
    TStreamRoot root;
    ReadRootComponent(&root, ObjectTextToBinary(DialogText));
    const TBytes written = WriteRootComponent(&root);
    EXPECT_EQ(ObjectBinaryToText(written), Crlf(DialogText));

    // A fresh root shows that the written bytes are enough to rebuild the form, with no help from
    // state left in the first one.
    TStreamRoot copy;
    ReadRootComponent(&copy, written);
    EXPECT_EQ(WriteRootComponent(&copy), written);
}

// Keeps the order of the properties, so comparing the result checks the order of writing as well
// as the selection.
std::vector<String> NamesOf(const std::vector<TFormProperty>& props)
{
    std::vector<String> names;
    for (const auto& p : props)
        names.push_back(p.Name);
    return names;
}

TEST_F(FormWriter, WritesOnlyValuesThatDifferFromDefaultsAndCanBeNamed)
{
    // Both objects are declared before the table because its lambdas capture them by reference.
    // The outsider has a name, so its Buddy link is left out for lying outside the form and not
    // for want of a name.
    TStreamRoot otherRoot;
    TStreamChild outsider(nullptr);
    outsider.SetName(u"Outsider");
    const struct
    {
        const char* label;
        std::function<void(TStreamRoot&, TStreamChild&)> change;
        std::vector<String> written;
    } cases[] = {
        {"defaults", [](TStreamRoot&, TStreamChild&) {}, {u"Count", u"Font.Color"}},
        {"default values set explicitly",
         [](TStreamRoot&, TStreamChild& c) {
             // Assigning a default leaves no trace: the writer goes by the current value, not by
             // whether it was ever set. Count and Font.Color appear even in the untouched child.
             c.Enabled = true;
             c.GetFont()->Size = 8;
             c.Align = TStreamAlign::alNone;
         },
         {u"Count", u"Font.Color"}},
        {"changed values",
         [](TStreamRoot&, TStreamChild& c) {
             c.Enabled = false;
             c.Align = TStreamAlign::alTop;
             c.Caption = u"x";
             c.Ratio = -1;
             c.Accel = TStreamChar{u'&'};
             c.GetItems()->Add(u"a");
             c.GetGlyph()->Bytes = {1};
         },
         {u"Count", u"Caption", u"Enabled", u"Align", u"Ratio", u"Accel", u"Font.Color", u"Items.Strings",
          u"Glyph.Data"}},
        {"unpublished handler",
         [](TStreamRoot& r, TStreamChild& c) {
             // A handler is an object and a method together, and it is written only if both fit.
             // Here the object is the root being written, but the method is not published and so
             // has no name to write.
             c.OnClick = {&r, published::MethodThunk<&TStreamRoot::Unpublished>::Call};
         },
         {u"Count", u"Font.Color"}},
        {"handler of another root",
         [&](TStreamRoot&, TStreamChild& c) {
             // The reverse case: FirstClick is published, but it is bound to another instance, and
             // its name alone would lead a reader to the wrong object.
             c.OnClick = {&otherRoot, published::MethodThunk<&TStreamRoot::FirstClick>::Call};
         },
         {u"Count", u"Font.Color"}},
        {"handler of this root",
         [](TStreamRoot& r, TStreamChild& c) {
             c.OnClick = {&r, published::MethodThunk<&TStreamRoot::FirstClick>::Call};
         },
         {u"Count", u"Font.Color", u"OnClick"}},
        {"component outside the form",
         [&](TStreamRoot&, TStreamChild& c) { c.Buddy = &outsider; },
         {u"Count", u"Font.Color"}},
        {"component of the form",
         [](TStreamRoot& r, TStreamChild& c) { c.Buddy = &r; },
         {u"Count", u"Font.Color", u"Buddy"}},
    };
    for (const auto& c : cases) {
        TStreamRoot root;
        root.SetName(u"Form");
        auto* child = new TStreamChild(&root); // owned by root
        child->SetName(u"Child");
        c.change(root, *child);
        const TFormObject form = WriteComponentTree(&root);
        // Leaves the whole test on a wrong count, since the next line indexes the first child.
        ASSERT_EQ(form.Children.size(), 1u) << c.label;
        EXPECT_EQ(NamesOf(form.Children[0].Properties), c.written) << c.label;
    }
}

// "a(b),c": names with the children each one nests.
std::string Shape(const std::vector<TFormObject>& objects)
{
    // Each level of the recursion starts with its own empty string, so a comma goes before any
    // name but the first of its level.
    std::string out;
    for (const auto& o : objects) {
        if (!out.empty())
            out += ',';
        out += UTF8Encode(o.Name);
        if (!o.Children.empty())
            out += '(' + Shape(o.Children) + ')';
    }
    return out;
}

TEST_F(FormWriter, ChildrenNestUnderTheirParentsInCreationOrder)
{
    // Root owns all the components made here, while Parent decides the nesting; without a parent,
    // or with one outside the form as for g, a component goes directly under the root. The cycle
    // of e and f cannot be reached from there, so it is added after the others: e, created first,
    // stands at the top with f inside, which is why g precedes e although it was made later.
    TStreamRoot root;
    auto make = [&](const char* name, TComponent* parent) {
        auto* c = new TStreamChild(&root); // owned by root
        c->SetName(Ascii(name));
        c->Parent = parent;
        return c;
    };
    TStreamChild* a = make("a", nullptr);
    TStreamChild* b = make("b", a);
    make("c", &root);
    make("d", b);
    TStreamChild* e = make("e", nullptr);
    TStreamChild* f = make("f", e);
    e->Parent = f; // a cycle that never reaches the root
    TStreamChild outsider(nullptr);
    make("g", &outsider);
    EXPECT_EQ(Shape(WriteComponentTree(&root).Children), "a(b(d)),c,g,e(f)");
}

TEST_F(FormWriter, ValuesWithoutNamesRaiseWriteError)
{
    // Sets are reported by the position of the bit: 0x10 has only bit 4 set, so the message says
    // 4, not 16. The property in brackets is the full path, Font.Style, for a value inside a
    // nested object.
    const struct
    {
        const char* label;
        std::function<void(TStreamChild&)> change;
        const char16_t* message;
    } cases[] = {
        {"enumeration out of range", [](TStreamChild& c) { c.Align = static_cast<TStreamAlign>(7); },
         u"7 is not a value of TStreamAlign (Align)"},
        {"set element out of range",
         [](TStreamChild& c) { c.GetFont()->Style = static_cast<TStreamStyles>(0x10); },
         u"4 is not a value of TStreamStyle (Font.Style)"},
    };
    for (const auto& c : cases) {
        TStreamRoot root;
        auto* child = new TStreamChild(&root); // owned by root
        c.change(*child);
        try {
            // The error has to come out of the call that writes the whole form, so a bad value in
            // a child is not skipped silently.
            WriteRootComponent(&root);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const EWriteError& e) {
            EXPECT_NE(e.Message.find(c.message), String::npos) << c.label << ": " << UTF8Encode(e.Message);
        }
    }
}

} // namespace
