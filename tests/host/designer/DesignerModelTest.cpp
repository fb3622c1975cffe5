// The designer's model behind its window: the palette with the package's bitmaps, dropping and
// naming components, the Object Inspector's lines and editing, the background picture on the
// surface, and when the form counts as changed and what Save writes.
#include "BackgroundPicture.hpp"
#include "DesignPalette.hpp"
#include "DesignSession.hpp"
#include "DesignedForm.hpp"
#include "ExpectedRegistration.hpp"
#include "FormText.hpp"
#include "FormWriter.hpp"
#include "Forms.hpp"
#include "Graphics.hpp"
#include "HeadlessInput.hpp"
#include "InspectorView.hpp"
#include "OsFileNames.hpp"
#include "StdCtrls.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string Package = std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl";
const std::string Picture = BMPSUITE_DIR "/g/pal8.bmp"; // 127 x 64

// Decodes a bitmap file straight from its bytes. The bytes stay in a named string, so the pointer
// handed to DecodeBmp is valid until the call has returned.
TDecodedBitmap DecodeFile(const fs::path& path)
{
    const std::string bytes = ReadText(path);
    return DecodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Gives each test its own package session, empty form and temporary folder, so no component, file
// or change count carries over from one test to the next.
class DesignerModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session = std::make_unique<TDesignSession>(UTF8Decode(Package));
        Form = std::make_unique<TDesignedForm>();
        // Only the number of notifications is kept. The lambda holds a pointer to the fixture,
        // which gtest keeps alive until after TearDown.
        Form->OnChange = [this] { ++Changes; };
    }
    void TearDown() override
    {
        // Input left over from a test that stopped halfway would otherwise be taken by the next
        // test that opens a dialog.
        HeadlessInput::Clear();
        // The form goes before the session: it owns components whose classes were obtained from
        // the session, and destroying them still needs those classes.
        Form.reset();
        Session.reset();
    }

    // The class is looked up in the session's package, because TDravon is not known to the test
    // program at compile time. The default place (10, 20) differs from (0, 0), so a place is
    // written when the form is saved.
    TComponent* DropDravon(int x = 10, int y = 20)
    {
        return Form->Drop(Session->RegisteredClass(u"TDravon"), x, y);
    }
    // The view gets the form's designer along with the component; through it an edit made in the
    // view reaches the form and counts as a change.
    TInspectorView InspectorOf(TComponent* component)
    {
        TInspectorView view;
        view.Select(component, Form->Designer());
        return view;
    }
    // Looks a value up by its property path, since line numbers shift when a property above is
    // opened. A path without a line gives a text naming it, so a failed comparison shows which
    // line was absent instead of indexing with -1.
    static String ValueAt(const TInspectorView& view, const String& path)
    {
        const int line = view.LineOf(path);
        return line < 0 ? u"<no line " + path + u">" : view.Lines()[static_cast<std::size_t>(line)].Value;
    }

    TTestFolder Folder;
    // A reference into Folder, so Folder has to stay declared before it: members are initialised
    // in the order of their declaration.
    const fs::path& Dir = Folder.Path;
    std::unique_ptr<TDesignSession> Session;
    std::unique_ptr<TDesignedForm> Form;
    int Changes = 0;
};

} // namespace

TEST_F(DesignerModel, PaletteHasOneTabWithTheEightClassesInOrderAndTheirResourceBitmaps)
{
    // A package host of the test's own, because the palette and the module handle are asked of the
    // host and not of the design session.
    TPackageHost host;
    host.Load(UTF8Decode(Package));
    // The order matters: Load brings the package in, Register lets it announce its classes, and
    // only then does Palette have something to turn into tabs.
    host.Register();
    const auto tabs = DesignPalette(host.Palette());
    // Asserted, not just expected, because tabs[0] is used from here on; the button count below is
    // asserted for the same reason.
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].Page, ExpectedPalettePage);
    ASSERT_EQ(tabs[0].Buttons.size(), ExpectedPaletteClasses.size());
    for (std::size_t i = 0; i < ExpectedPaletteClasses.size(); ++i) {
        const TPaletteButton& b = tabs[0].Buttons[i];
        // Despite its name this holds the class name, which is printed when one of the bitmap
        // checks fails.
        const std::string order = UTF8Encode(ExpectedPaletteClasses[i]);
        EXPECT_EQ(b.ClassName, ExpectedPaletteClasses[i]);
        EXPECT_EQ(b.Class->Name, ExpectedPaletteClasses[i]);
        // The resource's pixels are those of the .bmp file it was made from.
        const TDecodedBitmap file = DecodeFile(fs::path(BPL_SOURCE_DIR) / "resources" /
                                               (UTF8Encode(UpperCase(b.ClassName)) + ".bmp"));
        // The size is checked apart from the pixels, since a pixel list alone would not tell a 16
        // x 16 bitmap from an 8 x 32 one.
        EXPECT_EQ(b.Glyph.Width, 16) << order;
        EXPECT_EQ(b.Glyph.Height, 16) << order;
        EXPECT_EQ(b.Glyph.Pixels, file.Pixels) << order;
    }
    // The loop would also pass if the source files were all the same picture; the first two
    // buttons have to differ.
    EXPECT_NE(tabs[0].Buttons[0].Glyph.Pixels, tabs[0].Buttons[1].Glyph.Pixels);
}

// The lookup needs only a module handle and a class name, so the host loads the package without
// registering it. An unknown class or a handle of 0 gives a bitmap without pixels and no
// exception. The last check uses the same module with a known class, which shows that the empty
// results come from the wrong name and the wrong handle.
TEST_F(DesignerModel, PaletteBitmapIsEmptyForAClassWithoutResourceOrModule)
{
    TPackageHost host;
    host.Load(UTF8Decode(Package));
    EXPECT_TRUE(PaletteBitmap(host.Module(), u"TNoSuchClass").Pixels.empty());
    EXPECT_TRUE(PaletteBitmap(0, u"TDravon").Pixels.empty());
    EXPECT_EQ(PaletteBitmap(host.Module(), u"TDravon").Width, 16);
}

// A name is the class name without its T plus a number, counted for each class by itself: two
// TDravon give Dravon1 and Dravon2, and the TIsolineView dropped after them still starts at 1.
TEST_F(DesignerModel, DroppedComponentsAreNamedAsTheDesignerNamesThemAndLieWhereDropped)
{
    TComponent* a = DropDravon(10, 20);
    TComponent* b = DropDravon(300, 40);
    TComponent* c = Form->Drop(Session->RegisteredClass(u"TIsolineView"), 50, 250);
    EXPECT_EQ(UTF8Encode(a->GetName()), "Dravon1");
    EXPECT_EQ(UTF8Encode(b->GetName()), "Dravon2");
    EXPECT_EQ(UTF8Encode(c->GetName()), "IsolineView1");
    EXPECT_EQ(a->GetOwner(), Form->Root());
    // One notification for each of the three drops. Naming and placing the component must not
    // notify a second time.
    EXPECT_EQ(Changes, 3);
    // The second chart is examined because its left and top differ, so swapping them would show.
    const TDesignRect r = Form->Bounds(b);
    EXPECT_EQ(r.Left, 300);
    EXPECT_EQ(r.Top, 40);
    EXPECT_EQ(r.Width, DesignFrameWidth);
    EXPECT_EQ(r.Height, DesignFrameHeight);
    // The chart classes have no Left and Top: the place is their designer information, written as
    // the pseudo-properties Left and Top.
    EXPECT_EQ(b->GetDesignInfo(), 40 << 16 | 300);
    // The packed value just checked is 40 * 65536 + 300 = 2621740, with the top in the high word
    // and the left in the low word. In the text the end follows directly on Top, so a freshly
    // dropped chart writes nothing but its place.
    EXPECT_NE(FormToText(WriteComponentTree(Form->Root()))
                  .find("  object Dravon2: TDravon\r\n    Left = 300\r\n    Top = 40\r\n  end"),
              std::string::npos)
        << FormToText(WriteComponentTree(Form->Root()));

    // A name freed up is taken again.
    delete a;
    // Dravon2 is still on the form here, so the number is the lowest free one. Counting the
    // components and adding one would give 2, a name already taken.
    EXPECT_EQ(UTF8Encode(DropDravon()->GetName()), "Dravon1");
}

// A control keeps its place in its own Left and Top, and its bounds are read from the control, so
// sizes set directly on it show up in them. Right and Bottom are sums, one past the last pixel: 33
// + 70 = 103 and 44 + 21 = 65.
TEST_F(DesignerModel, AClassWithLeftAndTopGetsThemWhereDropped)
{
    TComponent* edit = Form->Drop(ClassOf<TEdit>(), 33, 44);
    auto* control = dynamic_cast<TControl*>(edit);
    // The cast gives null if the class is no TControl, and the lines below use the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(UTF8Encode(edit->GetName()), "Edit1");
    EXPECT_EQ(control->GetLeft(), 33);
    EXPECT_EQ(control->GetTop(), 44);
    control->SetWidth(70);
    control->SetHeight(21);
    const TDesignRect r = Form->Bounds(edit);
    EXPECT_EQ(r.Right(), 103);
    EXPECT_EQ(r.Bottom(), 65);
}

TEST_F(DesignerModel, HitTestFindsTheTopmostComponentUnderThePoint)
{
    TComponent* under = DropDravon(10, 10);
    // Dropped second, so it lies on top: in the shared area, 100..209 x 100..149, this one has to
    // be found.
    TComponent* over = DropDravon(100, 100);
    struct Case
    {
        int X, Y;
        TComponent* Expected;
    };
    // under: 10..209 x 10..149, over: 100..299 x 100..239
    const Case cases[] = {{10, 10, under},     {109, 99, under}, {100, 100, over},
                          {209, 149, over},    {50, 149, under}, {299, 239, over},
                          {300, 239, nullptr}, {9, 10, nullptr}, {5, 500, nullptr}};
    // The points sit on the edges. (109, 99) is one row above the upper frame and finds the lower
    // one, (209, 149) is the last shared pixel and finds the upper one, and (300, 239) is one
    // column past the upper frame and finds nothing.
    for (const Case& c : cases)
        EXPECT_EQ(Form->ComponentAt(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

TEST_F(DesignerModel, InspectorLinesAreTheInspectRowsWithSubPropertiesOpenedOnRequest)
{
    TComponent* chart = DropDravon();
    TInspectorView view = InspectorOf(chart);
    std::vector<std::string> names;
    for (const auto& l : view.Lines())
        names.push_back(UTF8Encode(l.Path));
    // The expected lines are asked of InspectSelection and not listed here, so the test holds
    // whatever properties the class has: a closed view has one line per row, in the same order.
    const auto rows = InspectSelection({chart}, Form->Designer());
    ASSERT_EQ(names.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(names[i], UTF8Encode(rows[i].Name));
        EXPECT_EQ(view.Lines()[i].Value, rows[i].Value);
        EXPECT_EQ(view.Lines()[i].Attributes, rows[i].Attributes);
    }
    const int image = view.LineOf(u"BackImage");
    // LineOf gives -1 for a path without a line, which must not be used as an index below.
    ASSERT_GE(image, 0);
    EXPECT_TRUE(view.Lines()[static_cast<std::size_t>(image)].CanExpand());
    EXPECT_TRUE(view.Lines()[static_cast<std::size_t>(image)].HasDialog());
    EXPECT_EQ(view.LineOf(u"BackImage.FillMode"), -1);

    // Opening puts the sub-properties directly under their parent, so with the parent at line n
    // they are at n + 1, n + 2 and n + 3, and the parent's own index stays valid.
    view.Toggle(image);
    ASSERT_EQ(view.LineOf(u"BackImage.Name"), image + 1);
    EXPECT_EQ(view.LineOf(u"BackImage.IncldPath"), image + 2);
    EXPECT_EQ(view.LineOf(u"BackImage.FillMode"), image + 3);
    EXPECT_EQ(view.Lines()[static_cast<std::size_t>(image + 3)].Depth, 1);
    EXPECT_TRUE(view.Lines()[static_cast<std::size_t>(image)].Expanded);
    // Refreshing keeps it open; choosing another component starts closed.
    view.Refresh();
    EXPECT_EQ(view.LineOf(u"BackImage.FillMode"), image + 3);
    // The new component has the same class and the same property paths, so an open state
    // remembered by path alone would wrongly carry over to it.
    view.Select(DropDravon(), Form->Designer());
    EXPECT_EQ(view.LineOf(u"BackImage.FillMode"), -1);
    // Opened and closed again, the sub-property has to be gone from the lines. The index is the
    // same both times, since lines are added only below BackImage.
    view.Toggle(view.LineOf(u"BackImage"));
    view.Toggle(view.LineOf(u"BackImage"));
    EXPECT_EQ(view.LineOf(u"BackImage.FillMode"), -1);
}

TEST_F(DesignerModel, ValueListAndTypedValuesGoThroughTheEditor)
{
    TComponent* chart = DropDravon();
    TInspectorView view = InspectorOf(chart);
    view.Toggle(view.LineOf(u"BackImage"));
    const int fill = view.LineOf(u"BackImage.FillMode");
    // Opening BackImage above was needed for this line to exist; with the property closed, fill
    // would be -1.
    ASSERT_TRUE(view.Lines()[static_cast<std::size_t>(fill)].HasValueList());
    EXPECT_EQ(view.ValueList(fill), (std::vector<String>{u"bfSimple", u"bfStretch", u"bfTile"}));
    const int before = Changes;

    // SetValue returns an optional message, so an empty result means the value was taken.
    EXPECT_FALSE(view.SetValue(fill, u"bfTile").has_value());
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"BackImage.FillMode")), "bfTile");
    // Compared with the count taken just before, since the drop has already raised it. How many
    // notifications one edit sends is left open.
    EXPECT_GT(Changes, before);

    // The line is looked up by path at the moment of use, because the opened BackImage has shifted
    // the lines below it.
    EXPECT_FALSE(view.SetValue(view.LineOf(u"Title"), u"Sales").has_value());
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"Title")), "Sales");
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"ShowLegend")), "True");
    EXPECT_EQ(view.ValueList(view.LineOf(u"ShowLegend")), (std::vector<String>{u"False", u"True"}));
}

TEST_F(DesignerModel, ARefusedValueGivesTheEditorsMessageAndKeepsTheOldValue)
{
    TComponent* chart = DropDravon();
    TInspectorView view = InspectorOf(chart);
    view.Toggle(view.LineOf(u"BackImage"));
    const int fill = view.LineOf(u"BackImage.FillMode");
    // A known value is set first, so the check after the refusal shows that exactly this value was
    // kept.
    ASSERT_FALSE(view.SetValue(fill, u"bfStretch").has_value());
    const auto error = view.SetValue(fill, u"bfSideways");
    ASSERT_TRUE(error.has_value());
    // The message has to quote the refused text, so the user can see what was wrong with it.
    EXPECT_NE(UTF8Encode(*error).find("bfSideways"), std::string::npos) << UTF8Encode(*error);
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"BackImage.FillMode")), "bfStretch");
    // A second kind of property, with a Boolean in place of an enumeration, to show that refusing
    // is not special to the fill mode.
    EXPECT_TRUE(view.SetValue(view.LineOf(u"ShowLegend"), u"Perhaps").has_value());
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"ShowLegend")), "True");
}

TEST_F(DesignerModel, TheDialogsOkShowsTheNewValuesAndMarksTheFormChanged)
{
    // Dropped at (0, 0) on purpose: no Left and Top are written for that place, so the saved
    // properties checked at the end are only those the dialog has set.
    TComponent* chart = DropDravon(0, 0);
    Form->Save(UTF8Decode((Dir / "f.dfm").string()));
    // The drop counted as a change. Saving clears that, so the modified state seen later can only
    // come from the dialog.
    ASSERT_FALSE(Form->IsModified());
    TInspectorView view = InspectorOf(chart);
    view.Toggle(view.LineOf(u"BackImage"));
    // The script has to be loaded before Edit, because the dialog runs inside that call. The
    // answer with the file name stands ahead of the click that asks for it.
    HeadlessInput::Load(
        UTF8Decode("answer " + Picture +
                   "\nclick SBLoadBMP\nclick CBIncldPath\nchoose CBFillMode bfTile\nclick SBOK\n"));
    view.Edit(view.LineOf(u"BackImage"));
    // The dialog stores the file name in lower case, so the expected path is lowered as well.
    EXPECT_EQ(ValueAt(view, u"BackImage.Name"), LowerCase(UTF8Decode(Picture)));
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"BackImage.IncldPath")), "True");
    EXPECT_EQ(UTF8Encode(ValueAt(view, u"BackImage.FillMode")), "bfTile");
    EXPECT_TRUE(Form->IsModified());

    Form->Save(UTF8Decode((Dir / "f.dfm").string()));
    EXPECT_FALSE(Form->IsModified());
    const TFormObject saved = ParseTextForm(ReadText(Dir / "f.dfm"));
    ASSERT_EQ(saved.Children.size(), 1u);
    std::vector<std::string> written;
    for (const auto& p : saved.Children[0].Properties)
        written.push_back(UTF8Encode(p.Name));
    // The order counts too: the sub-properties are written under their full paths, in the order in
    // which the inspector lists them.
    EXPECT_EQ(written,
              (std::vector<std::string>{"BackImage.Name", "BackImage.IncldPath", "BackImage.FillMode"}));
}

// The picture and the fill mode are changed inside the dialog before Cancel is clicked, so values
// applied while the dialog is still open would be noticed.
TEST_F(DesignerModel, TheDialogsCancelLeavesTheFormUnchanged)
{
    TComponent* chart = DropDravon();
    Form->Save(UTF8Decode((Dir / "f.dfm").string()));
    TInspectorView view = InspectorOf(chart);
    HeadlessInput::Load(
        UTF8Decode("answer " + Picture + "\nclick SBLoadBMP\nchoose CBFillMode bfTile\nclick SBCancel\n"));
    view.Edit(view.LineOf(u"BackImage"));
    EXPECT_FALSE(Form->IsModified());
    // With a changed form either callback would keep it open, one by answering Cancel and the
    // other by reporting a failed save. The result is true only because an unchanged form closes
    // without asking.
    EXPECT_TRUE(Form->QueryClose([] { return TDesignedForm::TSaveAnswer::Cancel; }, [] { return false; }));
}

// Runs QueryClose with both callbacks replaced by ones that note whether they were called, and
// compares the result with the table.
TEST_F(DesignerModel, ClosingAsksOnlyWhenChangedAndFollowsTheAnswer)
{
    struct Case
    {
        bool Change;
        TDesignedForm::TSaveAnswer Answer;
        // What the save callback reports back. It is separate from Saved below, which says whether
        // the callback was called at all.
        bool SaveWrites;
        bool Closes, Asked, Saved;
    };
    using A = TDesignedForm::TSaveAnswer;
    // In the first row the answer would be Cancel, but an unchanged form closes without asking for
    // it. In the last row the user chose Save and the callback ran but wrote nothing, so the form
    // must stay open or the changes would be lost.
    const Case cases[] = {{false, A::Cancel, true, true, false, false},
                          {true, A::Discard, true, true, true, false},
                          {true, A::Cancel, true, false, true, false},
                          {true, A::Save, true, true, true, true},
                          {true, A::Save, false, false, true, true}};
    for (const Case& c : cases) {
        // A new form for each row, since a form changed by one row would spoil the next. It is
        // gone at the end of the pass, while the session is still there.
        TDesignedForm form;
        if (c.Change)
            form.Drop(Session->RegisteredClass(u"TOrbitView"), 0, 0);
        bool asked = false, saved = false;
        const bool closes = form.QueryClose(
            [&] {
                asked = true;
                return c.Answer;
            },
            [&] {
                saved = true;
                return c.SaveWrites;
            });
        EXPECT_EQ(closes, c.Closes);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(saved, c.Saved);
    }
}

TEST_F(DesignerModel, AFormFileIsReadWithItsComponentsAndAnUnchangedSaveLeavesItByteForByte)
{
    // Untidy on purpose: bare LF line ends, one 8-bit character in the caption, no places, and
    // spaces after the last end. Writing the form anew would alter some of this, so equal bytes
    // later show that the text was kept.
    const std::string text =
        "object MainForm: TMainForm\n  Caption = 'Sales \xA9'\n  object Chart7: TDravon\n"
        "    BackImage.FillMode = bfStretch\n    Title = 'Q1'\n  end\n"
        "  object Dial1: TDialMeter\n  end\nend   \n";
    WriteText(Dir / "main.dfm", text);
    Form->Load(UTF8Decode((Dir / "main.dfm").string()));
    ASSERT_EQ(Form->Components().size(), 2u);
    EXPECT_EQ(UTF8Encode(Form->Components()[0]->GetName()), "Chart7");
    EXPECT_EQ(UTF8Encode(Form->Components()[1]->ClassName()), "TDialMeter");
    // Neither component has a place in the file, so reading has to give them different ones; the
    // check after this one shows that doing so does not count as a change.
    EXPECT_NE(Form->Bounds(Form->Components()[0]).Left, Form->Bounds(Form->Components()[1]).Left);
    EXPECT_FALSE(Form->IsModified());
    // The chart in the file is called Chart7, so the name Dravon1 is still free although a TDravon
    // is already there.
    EXPECT_EQ(UTF8Encode(DropDravon()->GetName()), "Dravon1");
    EXPECT_TRUE(Form->IsModified());

    // Read again, saved without a change: the file stays as it was.
    Form->Load(UTF8Decode((Dir / "main.dfm").string()));
    // The second Load has discarded the chart dropped above and the modified state with it, so
    // this save has nothing to change.
    Form->Save(UTF8Decode((Dir / "main.dfm").string()));
    EXPECT_EQ(ReadText(Dir / "main.dfm"), text);

    // With a change only its line is written, the root's class and the 8-bit caption kept.
    TInspectorView view = InspectorOf(Form->Components()[0]);
    ASSERT_FALSE(view.SetValue(view.LineOf(u"Title"), u"Q2").has_value());
    Form->Save(UTF8Decode((Dir / "main.dfm").string()));
    std::string changed = text;
    // Four characters are replaced, the quotes included. The rest of the expected text is the
    // original, so a change anywhere else in the file fails the comparison.
    changed.replace(changed.find("'Q1'"), 4, "'Q2'");
    EXPECT_EQ(ReadText(Dir / "main.dfm"), changed);
    const TFormObject saved = ParseTextForm(ReadText(Dir / "main.dfm"));
    EXPECT_EQ(UTF8Encode(saved.ClassName), "TMainForm");
    EXPECT_EQ(UTF8Encode(saved.Children.at(0).FindProperty(u"Title")->Text()), "Q2");
}

// The form compares the file on disk with what it last read from it or wrote to it, and refuses to
// save over anything else.
TEST_F(DesignerModel, SaveRefusesAFileChangedByAnotherSinceItWasReadOrSaved)
{
    const fs::path file = Dir / "main.dfm";
    WriteText(file, "object Form1: TForm\n  object Chart1: TDravon\n  end\nend\n");
    Form->Load(UTF8Decode(file.string()));
    DropDravon();
    // This first save succeeds, as the file is still the one that was read. From here on the text
    // just written is what the file is compared with.
    Form->Save(UTF8Decode(file.string()));
    // Another editor saves the file in the meantime.
    const std::string theirs = "object Form1: TForm\n  Caption = 'theirs'\nend\n";
    WriteText(file, theirs);
    // A further change, so that the form has something to write when Save meets the other editor's
    // text.
    DropDravon();
    try {
        Form->Save(UTF8Decode(file.string()));
        // Reached only if Save returned normally; the refusal has to arrive as an EWriteError.
        ADD_FAILURE() << "saved over the other editor's file";
    } catch (const EWriteError& e) {
        EXPECT_NE(UTF8Encode(e.Message).find("it changed since it was read"), std::string::npos)
            << UTF8Encode(e.Message);
    }
    // The check has to come before the writing: a refusal after the file was opened for writing
    // would already have destroyed the other text.
    EXPECT_EQ(ReadText(file), theirs);
    EXPECT_TRUE(Form->IsModified()) << "the changes are still there to be saved elsewhere";
    // Saved under another name, the form is written there.
    Form->Save(UTF8Decode((Dir / "mine.dfm").string()));
    // Chart1 from the file and the two dropped charts: the refused save has lost none of them.
    EXPECT_EQ(ParseTextForm(ReadText(Dir / "mine.dfm")).Children.size(), 3u);
    EXPECT_FALSE(Form->IsModified());
}

TEST_F(DesignerModel, SavesOfAFileWithLoneCrLineEndsReadBackAndKeepItsLineEnds)
{
    // Carriage returns alone end the lines, and a whole component stands on one of them, so an
    // edit that replaced complete lines would take the object and its end along.
    const std::string text = "object MainForm: TMainForm\r  object Chart7: TDravon Title = 'Q1' end\rend\r";
    WriteText(Dir / "main.dfm", text);
    Form->Load(UTF8Decode((Dir / "main.dfm").string()));
    // A changed value where it stands, on the component's one line.
    TInspectorView view = InspectorOf(Form->Components().at(0));
    ASSERT_FALSE(view.SetValue(view.LineOf(u"Title"), u"Q2").has_value());
    Form->Save(UTF8Decode((Dir / "main.dfm").string()));
    EXPECT_EQ(ReadText(Dir / "main.dfm"),
              "object MainForm: TMainForm\r  object Chart7: TDravon Title = 'Q2' end\rend\r");
    // A dropped component: the whole form, in the file's line ends.
    DropDravon();
    // A new component has no text to be changed in place, so the form is written as a whole. A
    // single LF in the result would mean that the file's own line ends were not taken over.
    Form->Save(UTF8Decode((Dir / "main.dfm").string()));
    const std::string whole = ReadText(Dir / "main.dfm");
    EXPECT_EQ(whole.find('\n'), std::string::npos) << whole;
    EXPECT_EQ(ParseTextForm(whole).Children.size(), 2u);
    // Read back through the form as well as the parser, since the components also have to be
    // created from the text.
    Form->Load(UTF8Decode((Dir / "main.dfm").string()));
    EXPECT_EQ(Form->Components().size(), 2u);
}

TEST_F(DesignerModel, AFileThatIsNoFormIsRefusedAndTheFormStays)
{
    // Something has to be on the form, otherwise a failed Load that emptied it would go unnoticed.
    DropDravon();
    struct Case
    {
        const char* Label;
        std::string Text;
        std::string Message;
    };
    // Three ways to fail: the root is a component and no form, the text stops before its ends, and
    // a well-formed file names an unknown class. The last shows itself only inside the form, and
    // even then the old form must stay.
    const Case cases[] = {
        {"Component", "object Chart1: TDravon\nend\n", "holds a TDravon, not a form"},
        {"Truncated", "object Form1: TForm\n  object D: TDravon\n", "Cannot read form file"},
        {"UnknownClass", "object Form1: TForm\n  object D: TNoChart\n  end\nend\n", "TNoChart"}};
    for (const Case& c : cases) {
        WriteText(Dir / "bad.dfm", c.Text);
        try {
            Form->Load(UTF8Decode((Dir / "bad.dfm").string()));
            ADD_FAILURE() << c.Label << ": no error";
        } catch (const Exception& e) {
            EXPECT_NE(UTF8Encode(e.Message).find(c.Message), std::string::npos)
                << c.Label << ": " << UTF8Encode(e.Message);
        }
        // The form still holds its one chart after each refusal.
        ASSERT_EQ(Form->Components().size(), 1u) << c.Label;
        // A file name taken over from the refused file would make a later save aim at a file that
        // was never read.
        EXPECT_TRUE(Form->FileName().empty()) << c.Label;
    }
    EXPECT_THROW(Form->Load(UTF8Decode((Dir / "missing.dfm").string())), EReadError);
}

namespace {
// The rectangles are listed in the order in which they are expected back, which for tiles means
// row by row.
struct PlacementCase
{
    const char16_t* Mode;
    std::vector<TDesignRect> Expected;
};
} // namespace

TEST(BackgroundPicture, PlacementFollowsTheFillMode)
{
    // Left, top, width and height. Neither 25 nor 12 is a multiple of the 10 x 8 picture used
    // below, so the tiles do not fit evenly.
    const TDesignRect frame{10, 20, 25, 12};
    // Tiling takes three columns (25 / 10 rounded up) and two rows (12 / 8 rounded up), so six
    // rectangles. They are not cut to the frame: the last column reaches 40 although the frame
    // ends at 35, and the last row 36 although it ends at 32. An unknown mode gives no rectangle.
    const PlacementCase cases[] = {
        {u"bfSimple", {{10, 20, 10, 8}}},
        {u"bfStretch", {{10, 20, 25, 12}}},
        {u"bfTile",
         {{10, 20, 10, 8},
          {20, 20, 10, 8},
          {30, 20, 10, 8},
          {10, 28, 10, 8},
          {20, 28, 10, 8},
          {30, 28, 10, 8}}},
        {u"bfOther", {}},
    };
    for (const auto& c : cases) {
        const auto got = BackgroundPlacement(c.Mode, 10, 8, frame);
        ASSERT_EQ(got.size(), c.Expected.size()) << UTF8Encode(c.Mode);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Left, c.Expected[i].Left) << UTF8Encode(c.Mode) << i;
            EXPECT_EQ(got[i].Top, c.Expected[i].Top) << UTF8Encode(c.Mode) << i;
            EXPECT_EQ(got[i].Width, c.Expected[i].Width) << UTF8Encode(c.Mode) << i;
            EXPECT_EQ(got[i].Height, c.Expected[i].Height) << UTF8Encode(c.Mode) << i;
        }
    }
    // A picture without width has no place. Stepping across the frame by a width of 0 would not
    // get anywhere.
    EXPECT_TRUE(BackgroundPlacement(u"bfTile", 0, 8, frame).empty());
}

TEST(BackgroundPicture, FacePixelsShowThePictureAsTheModeSays)
{
    // A 2 x 2 picture: red, green / blue, white.
    const TDecodedBitmap picture{2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu}, 32};
    const std::uint32_t grey = 0x808080;
    // Pixels lie row by row. The top byte is masked off, so only the colour is compared; in the
    // rest red is the lowest byte, which makes 0x0000FF red.
    const auto at = [](const TDecodedBitmap& f, int x, int y) {
        return f.Pixels[static_cast<std::size_t>(y * f.Width + x)] & 0xFFFFFFu;
    };
    // The face is larger than the picture, so column 2 and row 2 lie just outside it and must keep
    // the grey.
    const TDecodedBitmap simple = PaintFace(5, 3, grey, &picture, u"bfSimple");
    EXPECT_EQ(at(simple, 0, 0), 0x0000FFu);
    EXPECT_EQ(at(simple, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(at(simple, 2, 0), grey);
    EXPECT_EQ(at(simple, 0, 2), grey);

    const TDecodedBitmap tile = PaintFace(5, 3, grey, &picture, u"bfTile");
    // The remainders repeat the picture every two pixels: (4, 2) falls on picture pixel (0, 0),
    // red, although that tile is cut off by the edge.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(at(tile, x, y),
                      picture.Pixels[static_cast<std::size_t>((y % 2) * 2 + x % 2)] & 0xFFFFFFu)
                << x << "," << y;

    // From 2 x 2 to 4 x 4 each picture pixel covers a block of 2 x 2. (1, 1) is still the first
    // one, red, (2, 1) already the second, green, and (3, 3) the last, white. No colours are
    // mixed.
    const TDecodedBitmap stretch = PaintFace(4, 4, grey, &picture, u"bfStretch");
    EXPECT_EQ(at(stretch, 1, 1), 0x0000FFu);
    EXPECT_EQ(at(stretch, 2, 1), 0x00FF00u);
    EXPECT_EQ(at(stretch, 3, 3), 0xFFFFFFu);

    // Without a picture the mode does not matter and the face stays plain.
    const TDecodedBitmap none = PaintFace(3, 3, grey, nullptr, u"bfTile");
    EXPECT_EQ(at(none, 2, 2), grey);
}

TEST(BackgroundPicture, FaceBitmapCarriesTheSamePixels)
{
    const TDecodedBitmap picture = DecodeFile(Picture);
    // The size cuts the 127 x 64 picture on both sides: two tiles cover 254 x 128, which leaves 47
    // columns and 22 rows for the third.
    const TDecodedBitmap face = PaintFace(301, 150, 0xFFFFFF, &picture, u"bfTile");
    const auto bitmap = BitmapOfPixels(face);
    ASSERT_EQ(bitmap->GetWidth(), 301);
    ASSERT_EQ(bitmap->GetHeight(), 150);
    EXPECT_EQ(bitmap->GetPixels(), face.Pixels);
}

TEST(BackgroundPicture, PicturesAreFoundBesideTheFormAndAMissingOneGivesNone)
{
    const TTestFolder folder;
    const fs::path& dir = folder.Path;
    WriteText(dir / "sky.bmp", ReadText(Picture));
    // Begins with the two letters that mark a bitmap file but holds no bitmap, so neither the
    // extension nor the first bytes are enough to accept it.
    WriteText(dir / "bad.bmp", "BM not really");
    TBackgroundPictures pictures;
    // A bare file name is looked for in the folder given with it. The result is a pointer, null
    // when there is no usable picture.
    const TDecodedBitmap* beside = pictures.Find(u"sky.bmp", UTF8Decode(dir.string()));
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->Width, 127);
    // A full path is found as it stands, although its folder is not the form's.
    EXPECT_NE(pictures.Find(UTF8Decode(Picture), UTF8Decode(dir.string())), nullptr);
    EXPECT_EQ(pictures.Find(u"bad.bmp", UTF8Decode(dir.string())), nullptr);
    EXPECT_EQ(pictures.Find(u"gone.bmp", UTF8Decode(dir.string())), nullptr);
    EXPECT_EQ(pictures.Find(u"", UTF8Decode(dir.string())), nullptr);
}

TEST(BackgroundPicture, APictureIsFoundBesideAFormInAFolderOfAnyName)
{
    const TTestFolder folder;
#ifdef _WIN32
    // One Cyrillic and one accented Latin letter: neither the Western nor the Cyrillic 8-bit code
    // page has both, so a path passed through one of these would lose a letter.
    const fs::path dir = folder.Path / L"d\u0436r \u00EFn";
#else
    const fs::path dir = folder.Path / "d\xE9j\xE0"; // Latin-1 bytes, not UTF-8
#endif
    fs::create_directories(dir);
    // Outside Windows this file name is UTF-8 inside a folder whose name is not, so the full path
    // cannot be decoded as UTF-8 in one piece.
    WriteText(dir / fs::u8path("p\u00EFc.bmp"), ReadText(Picture));
    TBackgroundPictures pictures;
    // The folder goes through OsPathToFileName and not through UTF8Decode as elsewhere, because
    // its name need not be valid UTF-8.
    const TDecodedBitmap* beside = pictures.Find(u"p\u00EFc.bmp", OsPathToFileName(dir));
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->Width, 127);
}

TEST_F(DesignerModel, BackgroundSettingIsReadFromTheComponentsImage)
{
    TComponent* chart = DropDravon();
    TInspectorView view = InspectorOf(chart);
    // The two lines set below exist only while BackImage is open; LineOf would give -1 for them
    // otherwise.
    view.Toggle(view.LineOf(u"BackImage"));
    ASSERT_FALSE(view.SetValue(view.LineOf(u"BackImage.Name"), u"sky.bmp").has_value());
    ASSERT_FALSE(view.SetValue(view.LineOf(u"BackImage.FillMode"), u"bfTile").has_value());
    const auto setting = BackgroundOf(chart);
    ASSERT_TRUE(setting.has_value());
    EXPECT_EQ(UTF8Encode(setting->FileName), "sky.bmp");
    EXPECT_EQ(UTF8Encode(setting->FillMode), "bfTile");
    // A freshly dropped TOrbitView gives no setting at all, and not one with blank names.
    EXPECT_FALSE(BackgroundOf(Form->Drop(Session->RegisteredClass(u"TOrbitView"), 0, 0)).has_value());
}
