// A developer's form in the designer: components of classes that are not registered are frames with
// their name and the file's class, properties that no registered class has stay with their objects,
// and saving after a drop, an edit, a move, an undo writes every line that was not changed byte for
// byte as it was read.
#include "DesignSession.hpp"
#include "DesignedForm.hpp"
#include "FormText.hpp"
#include "Forms.hpp"
#include "HeadlessInput.hpp"
#include "InspectorView.hpp"
#include "KeptObjects.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string Package = std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl";

// LF line ends, a blank after a class name, an unnamed page inside an unknown container, a chart
// inside another, collections, binary data and 8-bit text in what no class here reads.
const std::string DeveloperForm = "object OrdersForm: TOrdersForm\n"
                                  "  Left = 192\n"
                                  "  Top = 110\n"
                                  "  Width = 700\n"
                                  "  Height = 500\n"
                                  "  Caption = 'Bestellungen'\n"
                                  "  OldCreateOrder = False\n"
                                  "  PixelsPerInch = 96\n"
                                  "  object Pages: TPageHolder\n"
                                  "    Left = 8\n"
                                  "    Top = 8\n"
                                  "    Width = 300\n"
                                  "    Height = 200\n"
                                  "    object TPageSheet\n"
                                  "      Caption = 'S\xE4tze'\n"
                                  "      object Inner: TDravon\n"
                                  "        Title = 'innen'\n"
                                  "      end\n"
                                  "    end\n"
                                  "  end\n"
                                  "  object NameEdit: TFileNameEdit \n"
                                  "    Left = 320\n"
                                  "    Top = 8\n"
                                  "    Width = 121\n"
                                  "    Height = 21\n"
                                  "    Glyph.Data = {0A0B0C0D}\n"
                                  "    Columns = <\n"
                                  "      item\n"
                                  "        Width = 64\n"
                                  "      end>\n"
                                  "  end\n"
                                  "  object Chart1: TDravon\n"
                                  "    Left = 8\n"
                                  "    Top = 240\n"
                                  "    Legend.Frame = True\n"
                                  "    Title = 'Umsatz'\n"
                                  "  end\n"
                                  "end\n";

// Every test starts from DeveloperForm, freshly written to its own folder and loaded. Tests change
// the form through the designer's calls, save it over the same file and compare that with
// DeveloperForm altered by hand in just the lines that should differ.
class DesignerKeptObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session comes before the form is loaded, so that TDravon is registered when the
        // form's text is read and Chart1 becomes a real component, not a kept frame.
        Session = std::make_unique<TDesignSession>(UTF8Decode(Package));
        Form = std::make_unique<TDesignedForm>();
        WriteText(File, DeveloperForm);
        Form->Load(UTF8Decode(File.string()));
    }
    void TearDown() override
    {
        // The scripted input is not part of the fixture's own objects, so whatever a test left of
        // it is cleared before the next one.
        HeadlessInput::Clear();
        // The form goes before the session, because its components are of classes that the
        // session's package registers.
        Form.reset();
        Session.reset();
    }

    // Looks only through the designer's own list, so objects inside a kept container, such as
    // Inner, are not found. The result is null for an unknown name, and callers pass it on
    // unchecked: ask only for names the form holds.
    TComponent* Named(const String& name) const
    {
        for (TComponent* c : Form->Components())
            if (c->GetName() == name)
                return c;
        return nullptr;
    }

    TTestFolder Folder;
    // Built from Folder, which must therefore stay declared before it.
    const fs::path File = Folder.Path / "Orders.dfm";
    std::unique_ptr<TDesignSession> Session;
    std::unique_ptr<TDesignedForm> Form;
};

} // namespace

TEST_F(DesignerKeptObjects, UnknownComponentsAreFramesWithTheirNameClassAndPlace)
{
    std::vector<std::string> shown;
    for (TComponent* c : Form->Components())
        shown.push_back(UTF8Encode(c->GetName() + u": " + Form->ShownClassName(c)));
    // A known chart inside an unknown container is kept with it.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Pages: TPageHolder", "NameEdit: TFileNameEdit", "Chart1: TDravon"}));
    // The root is read into a TForm but shown, like its file, as the developer's class.
    EXPECT_EQ(UTF8Encode(Form->ShownClassName(Form->Root())), "TOrdersForm");
    // The place of a kept component is still known to the designer: 320, 8, 121 and 21 are the
    // numbers in the file.
    const TDesignRect edit = Form->Bounds(Named(u"NameEdit"));
    EXPECT_EQ(std::vector<int>({edit.Left, edit.Top, edit.Width, edit.Height}),
              std::vector<int>({320, 8, 121, 21}));
    // Reading classes and properties that nobody registered must not count as a change in itself.
    EXPECT_FALSE(Form->IsModified());
    // Nothing of a kept component is edited: the Object Inspector has no lines for it.
    TInspectorView view;
    view.Select(Named(u"NameEdit"), Form->Designer());
    EXPECT_TRUE(view.Lines().empty());
    // The same view does show lines for a component of a registered class, so the empty list above
    // comes from the kept component and not from the view.
    view.Select(Named(u"Chart1"), Form->Designer());
    EXPECT_FALSE(view.Lines().empty());
}

TEST_F(DesignerKeptObjects, ADroppedAndEditedChartChangesOnlyItsOwnLines)
{
    // The drop position becomes Left = 400 and Top = 300 in the saved text.
    TComponent* chart = Form->Drop(Session->RegisteredClass(u"TDravon"), 400, 300);
    TInspectorView view;
    view.Select(chart, Form->Designer());
    // The script has to be in place before Edit opens the dialog that consumes it.
    HeadlessInput::Load(u"click CBIncldPath\nchoose CBFillMode bfTile\nclick SBOK\n");
    view.Edit(view.LineOf(u"BackImage"));
    // A kept component does not move: it is written back as it was read.
    Form->SetPlace(Named(u"NameEdit"), 50, 50);
    Form->Save(UTF8Decode(File.string()));

    std::string expected = DeveloperForm;
    // The last "end" is the form's own closing line, so the new chart is expected after Chart1, as
    // the last child. Its name is the class name without the T, followed by a number. NameEdit
    // keeps Left = 320 in the expected text although SetPlace asked for 50.
    expected.insert(expected.rfind("end\n"), "  object Dravon1: TDravon\n"
                                             "    BackImage.IncldPath = True\n"
                                             "    BackImage.FillMode = bfTile\n"
                                             "    Left = 400\n"
                                             "    Top = 300\n"
                                             "  end\n");
    EXPECT_EQ(ReadText(File), expected);
}

// Legend.Frame and Title stand right after the place in the file and are not known to the class;
// moving the chart must rewrite the two lines above them and leave these where they are.
TEST_F(DesignerKeptObjects, AKnownComponentsUnknownPropertiesStayWhenItChanges)
{
    TComponent* chart = Named(u"Chart1");
    Form->SetPlace(chart, 16, 248);
    Form->Changed();
    Form->Save(UTF8Decode(File.string()));
    std::string expected = DeveloperForm;
    // Both lines are needed to find the chart: Left = 8 with the same indentation also occurs in
    // Pages, where Top is 8.
    const std::string place = "    Left = 8\n    Top = 240\n";
    expected.replace(expected.find(place), place.size(), "    Left = 16\n    Top = 248\n");
    EXPECT_EQ(ReadText(File), expected);
}

TEST_F(DesignerKeptObjects, UndoAndRedoKeepWhatNoClassReads)
{
    // Two steps, a deletion and a drop. Undoing both brings the form back to what was loaded, so
    // it no longer counts as modified. The single Redo then repeats the deletion alone, and the
    // saved file lacks NameEdit but has no new chart.
    Form->Delete({Named(u"NameEdit")});
    Form->Drop(Session->RegisteredClass(u"TDravon"), 400, 300);
    Form->Undo();
    Form->Undo();
    EXPECT_FALSE(Form->IsModified());
    Form->Redo();
    Form->Save(UTF8Decode(File.string()));
    std::string expected = DeveloperForm;
    // The whole text of NameEdit, from its object line up to Chart1, including its binary data and
    // its collection. Pages, also a kept component, must come through the undo steps unchanged.
    const std::string edit =
        DeveloperForm.substr(DeveloperForm.find("  object NameEdit"),
                             DeveloperForm.find("  object Chart1") - DeveloperForm.find("  object NameEdit"));
    expected.erase(expected.find(edit), edit.size());
    EXPECT_EQ(ReadText(File), expected);
}

// A selection of kept components alone writes nothing, and in a mixed one only the real component
// counts: Chart1 with NameEdit gives one entry.
TEST_F(DesignerKeptObjects, AKeptComponentIsNotCopiedAsAComponentOfThisDesigner)
{
    EXPECT_TRUE(Form->Written({Named(u"NameEdit"), Named(u"Pages")}).empty());
    EXPECT_EQ(Form->Written({Named(u"Chart1"), Named(u"NameEdit")}).size(), 1u);
}

// With no name to go by, the unknown properties have to be matched to their component in another
// way, and deleting the first shifts the second to its place.
TEST(DesignerKeptProperties, AnUnnamedComponentKeepsItsUnknownPropertiesByItsPlace)
{
    TTestFolder folder;
    TDesignSession session(UTF8Decode(Package));
    // Declared after the session and so destroyed before it, the same order that the fixture's
    // TearDown keeps.
    TDesignedForm form;
    // The two components differ in the values and in the order of their properties, so a mix-up
    // shows either way.
    const std::string text = "object Form1: TForm\n"
                             "  object TDravon\n"
                             "    Legend.Frame = True\n"
                             "    Title = 'a'\n"
                             "  end\n"
                             "  object TDravon\n"
                             "    Title = 'b'\n"
                             "    Legend.Frame = False\n"
                             "  end\n"
                             "end\n";
    const fs::path file = folder.Path / "f.dfm";
    WriteText(file, text);
    form.Load(UTF8Decode(file.string()));
    ASSERT_EQ(form.Components().size(), 2u);
    // The second chart moves up to first place here; it must keep Title = 'b' ahead of
    // Legend.Frame = False and not take over the lines of the deleted one.
    form.Delete({form.Components()[0]});
    form.Save(UTF8Decode(file.string()));
    EXPECT_EQ(ReadText(file), "object Form1: TForm\n"
                              "  object TDravon\n"
                              "    Title = 'b'\n"
                              "    Legend.Frame = False\n"
                              "  end\n"
                              "end\n");
}

// The opposite case to the unnamed components: here the name that was read from the file is no
// longer the name at the time of saving.
TEST_F(DesignerKeptObjects, ARenamedComponentKeepsItsUnknownProperties)
{
    Named(u"Chart1")->SetName(u"Sales");
    // SetName is called on the component itself, so the form is told of the change before it is
    // saved.
    Form->Changed();
    Form->Save(UTF8Decode(File.string()));
    // The saved text is parsed instead of compared, so this test checks which properties are there
    // and not where their lines stand.
    const TFormObject saved = ParseTextForm(ReadText(File));
    // Points into saved.Children, which stays unchanged for as long as the pointer is used.
    const TFormObject* sales = nullptr;
    for (const auto& c : saved.Children)
        if (c.Name == u"Sales")
            sales = &c;
    ASSERT_NE(sales, nullptr);
    const TFormValue* frame = sales->FindProperty(u"Legend.Frame");
    ASSERT_NE(frame, nullptr);
    // The value keeps its type as well: True is read back as a Boolean, not as text.
    EXPECT_EQ(frame->Type(), TValueType::vaTrue);
    // The form itself has properties that no class here reads, and they must survive the renaming
    // of a child too.
    EXPECT_NE(saved.FindProperty(u"OldCreateOrder"), nullptr);
}
