// Editing the designed form as the mouse and keys do it, apart from the windows: places kept in
// the form file, selection, moving and sizing, deleting, undo and redo, and the clipboard's text.
#include "ComponentClipboard.hpp"
#include "DesignSession.hpp"
#include "DesignedForm.hpp"
#include "ExtCtrls.hpp"
#include "FormEditor.hpp"
#include "FormText.hpp"
#include "FormWriter.hpp"
#include "Forms.hpp"
#include "Graphics.hpp"
#include "HeadlessInput.hpp"
#include "InspectorView.hpp"
#include "TestFiles.hpp"
#include "WindowBackend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

const String Package = UTF8Decode(std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl");
const std::string Picture = BMPSUITE_DIR "/g/pal8.bmp";

// Sets up a form with an editor on it, driven by the same presses, drags and keys that the window
// would pass on.
class FormEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session = std::make_unique<TDesignSession>(Package);
        Form = std::make_unique<TDesignedForm>();
        Editor = std::make_unique<TFormEditor>(*Form);
    }
    void TearDown() override
    {
        HeadlessInput::Clear();
        // The reverse of SetUp: the editor refers to the form, and the form owns components whose
        // classes came from the session.
        Editor.reset();
        Form.reset();
        Session.reset();
    }
    String File(const char* name) const { return UTF8Decode((Folder.Path / name).string()); }
    // Goes through a real file, so the form starts out unmodified, with a file of its own and
    // nothing to undo.
    void Open(const std::string& text)
    {
        WriteText(Folder.Path / "form.dfm", text);
        Form->Load(File("form.dfm"));
    }
    // Gives null for a name that is not on the form, which the tests use to see that a component
    // is gone.
    TComponent* Named(const char16_t* name) const { return Form->Root()->FindComponent(name); }
    // The form as Save would write it anew, used to compare whole states of the form. Names,
    // places and properties that are written all count, the selection does not.
    std::string Text() const { return FormToText(WriteComponentTree(Form->Root())); }
    // The component has to exist: its pointer goes to Bounds unchecked.
    std::pair<int, int> Place(const char16_t* name) const
    {
        const TDesignRect r = Form->Bounds(Named(name));
        return {r.Left, r.Top};
    }

    TTestFolder Folder;
    std::unique_ptr<TDesignSession> Session;
    std::unique_ptr<TDesignedForm> Form;
    std::unique_ptr<TFormEditor> Editor;
};

// The mouse points in the tests follow from these places. With frames of 200 x 140 the charts
// cover 40..239 x 30..169 and 300..499 x 200..339, the bevel 100..149 x 400..439, so nothing
// overlaps.
const std::string TwoCharts = "object Form1: TForm\r\n"
                              "  object Dravon1: TDravon\r\n"
                              "    Left = 40\r\n"
                              "    Top = 30\r\n"
                              "  end\r\n"
                              "  object Dravon2: TDravon\r\n"
                              "    Left = 300\r\n"
                              "    Top = 200\r\n"
                              "  end\r\n"
                              "  object Bevel1: TBevel\r\n"
                              "    Left = 100\r\n"
                              "    Top = 400\r\n"
                              "    Width = 50\r\n"
                              "    Height = 40\r\n"
                              "  end\r\n"
                              "end\r\n";

} // namespace

TEST_F(FormEditing, PlacesOfComponentsWithoutBoundsAreReadFromLeftAndTopAndSavedBack)
{
    Open(TwoCharts);
    EXPECT_EQ(Place(u"Dravon1"), std::make_pair(40, 30));
    EXPECT_EQ(Place(u"Dravon2"), std::make_pair(300, 200));
    EXPECT_FALSE(Form->IsModified());
    Editor->Select(Named(u"Dravon2"));
    // Moves by a distance, not to a place: 300 + 5 and 200 + 7 give the 305 and 207 in the file.
    Editor->MoveSelection(5, 7);
    Form->Save(File("form.dfm"));
    const std::string saved = ReadText(Folder.Path / "form.dfm");
    EXPECT_NE(saved.find("  object Dravon2: TDravon\r\n    Left = 305\r\n    Top = 207\r\n  end"),
              std::string::npos)
        << saved;

    // A second form knows nothing but the file, so the place it shows must have been read from
    // there.
    TDesignedForm reopened;
    reopened.Load(File("form.dfm"));
    const TDesignRect r = reopened.Bounds(reopened.Root()->FindComponent(u"Dravon2"));
    EXPECT_EQ(std::make_pair(r.Left, r.Top), std::make_pair(305, 207));
}

TEST_F(FormEditing, PlacesThatAreNoSixteenBitWordsAreRefused)
{
    // Left and top share one number, 16 bits each, so they must lie in 0..65535. Packed unchecked,
    // 70000 would run over: 65536 of it would add 1 to the top and leave 4464 as the left. The
    // third value is no number at all.
    for (const char* value : {"70000", "-1", "'left'"}) {
        WriteText(Folder.Path / "bad.dfm",
                  std::string("object Form1: TForm\n  object Dravon1: TDravon\n    Left = ") + value +
                      "\n  end\nend\n");
        EXPECT_THROW(Form->Load(File("bad.dfm")), EReadError) << value;
    }
}

TEST_F(FormEditing, FiftyComponentsReadWithoutPlacesEachGetAPlaceOfTheirOwn)
{
    // No component has a Left or Top, so the places must be made up while reading.
    std::string text = "object Form1: TForm\n";
    for (int i = 1; i <= 50; ++i)
        text += "  object Dravon" + std::to_string(i) + ": TDravon\n  end\n";
    Open(text + "end\n");
    std::set<std::pair<int, int>> places;
    for (TComponent* c : Form->Components()) {
        const TDesignRect r = Form->Bounds(c);
        // Equal places fall together in the set, so it reaches 50 entries only if no two
        // components share one.
        places.insert({r.Left, r.Top});
        // Each can be clicked at its own label's corner.
        EXPECT_EQ(Form->ComponentAt(r.Left + 3, r.Top + 3), c) << UTF8Encode(c->GetName());
    }
    EXPECT_EQ(places.size(), 50u);
    // Places made up by the reader are no change by the user; otherwise closing a form that was
    // only looked at would ask to save it.
    EXPECT_FALSE(Form->IsModified());
}

TEST_F(FormEditing, ClicksShiftClicksAndTheRubberBandSelect)
{
    Open(TwoCharts);
    // Without Shift a click replaces the selection. With Shift it adds a component that is not
    // selected and takes out one that is, as the next two clicks show.
    Editor->Press(50, 40, {});
    Editor->Release(50, 40);
    EXPECT_EQ(Editor->Selection(), (std::vector<TComponent*>{Named(u"Dravon1")}));
    Editor->Press(310, 210, {ssShift});
    Editor->Release(310, 210);
    EXPECT_EQ(Editor->Selection(), (std::vector<TComponent*>{Named(u"Dravon1"), Named(u"Dravon2")}));
    Editor->Press(50, 40, {ssShift});
    Editor->Release(50, 40);
    EXPECT_EQ(Editor->Selection(), (std::vector<TComponent*>{Named(u"Dravon2")}));
    // A band from the empty corner over the first chart and the bevel.
    Editor->Press(2, 2, {});
    // Still held down, so the band has to be there to be drawn. It is not final yet: the release
    // further down moves the corner once more.
    Editor->Drag(120, 250);
    ASSERT_TRUE(Editor->RubberBand().has_value());
    Editor->Release(120, 410);
    EXPECT_FALSE(Editor->RubberBand().has_value());
    // The band ends as 2..120 x 2..410 and covers both only in part, the bevel just from 100 to
    // 120 across, so touching is enough. Dravon2 starts at 300 and stays out.
    EXPECT_EQ(Editor->Selection(), (std::vector<TComponent*>{Named(u"Dravon1"), Named(u"Bevel1")}));
    // A click on nothing selects the form.
    Editor->Press(900, 5, {});
    Editor->Release(900, 5);
    EXPECT_TRUE(Editor->Selection().empty());
    // Selecting is not a change to the form.
    EXPECT_FALSE(Form->IsModified());
}

TEST_F(FormEditing, DraggingMovesTheSelectionAsOneAndNeverPastTheFormsCorner)
{
    Open(TwoCharts);
    Editor->SelectAll();
    // Pressed without Shift on a component that is already selected: the selection has to survive
    // this, or only Dravon1 would move.
    Editor->Press(50, 40, {});
    Editor->Drag(60, 45);
    // The distance counts from the press, so the move is 70 - 50 = 20 and 50 - 40 = 10. Adding the
    // drag before it, 10 and 5, would carry the components too far.
    Editor->Release(70, 50);
    EXPECT_EQ(Place(u"Dravon1"), std::make_pair(60, 40));
    EXPECT_EQ(Place(u"Dravon2"), std::make_pair(320, 210));
    EXPECT_EQ(Place(u"Bevel1"), std::make_pair(120, 410));
    EXPECT_TRUE(Form->IsModified());
    Editor->Press(65, 45, {});
    // Far past the corner. The leftmost place is 60 and the topmost 40, both Dravon1's, so the
    // whole selection moves by only -60 and -40. The bevel goes from (120, 410) to (60, 370) and
    // keeps its distance to the others.
    Editor->Release(-1000, -1000);
    EXPECT_EQ(Place(u"Dravon1"), std::make_pair(0, 0));
    EXPECT_EQ(Place(u"Bevel1"), std::make_pair(60, 370));
    // The whole drag is one step.
    Form->Undo();
    // The undo was asked of the form, not of the editor, so the editor is told separately to bring
    // its selection up to date.
    Editor->Reselect();
    // Back to where the second drag began, not to where the file had it: each drag is undone by
    // itself.
    EXPECT_EQ(Place(u"Dravon1"), std::make_pair(60, 40));
}

TEST_F(FormEditing, HandlesSizeWhatHasASizeAndKeysMoveSizeAndDelete)
{
    Open(TwoCharts);
    TComponent* bevel = Named(u"Bevel1");
    Editor->Select(bevel);
    // The bottom-right handle, dragged 30 right and 20 down; the top-left one past the other corner.
    Editor->Press(149, 439, {});
    Editor->Release(179, 459);
    // The release is 30 right and 20 below the press, so 50 + 30 = 80 and 40 + 20 = 60.
    EXPECT_EQ(Form->Bounds(bevel).Width, 80);
    EXPECT_EQ(Form->Bounds(bevel).Height, 60);
    Editor->Press(100, 400, {});
    // Dragged 300 to the right, far beyond the bevel's width of 80. The right edge stays at 100 +
    // 80 = 180 and the left edge stops at the smallest size before it, so the bevel neither
    // vanishes nor turns over.
    Editor->Release(400, 400);
    EXPECT_EQ(Form->Bounds(bevel).Left, 180 - TDesignedForm::MinimumSize);
    EXPECT_EQ(Form->Bounds(bevel).Width, TDesignedForm::MinimumSize);

    // A key with the differences it should make to left, top, width and height.
    struct TKeyCase
    {
        std::uint16_t Key;
        TShiftState Shift;
        int Dx, Dy, Dw, Dh;
    };
    // A plain arrow moves by KeyStep, Ctrl with an arrow moves by one pixel, and Shift with an
    // arrow sizes by one pixel.
    for (const TKeyCase& c :
         {TKeyCase{vkRight, {}, TFormEditor::KeyStep, 0, 0, 0}, TKeyCase{vkDown, {ssCtrl}, 0, 1, 0, 0},
          TKeyCase{vkLeft, {ssCtrl}, -1, 0, 0, 0}, TKeyCase{vkRight, {ssShift}, 0, 0, 1, 0},
          TKeyCase{vkDown, {ssShift}, 0, 0, 0, 1}}) {
        // Measured anew for each key, because the keys act on the same bevel one after the other.
        const TDesignRect before = Form->Bounds(bevel);
        EXPECT_TRUE(Editor->Key(c.Key, c.Shift));
        const TDesignRect after = Form->Bounds(bevel);
        EXPECT_EQ(after.Left - before.Left, c.Dx) << c.Key;
        EXPECT_EQ(after.Top - before.Top, c.Dy) << c.Key;
        EXPECT_EQ(after.Width - before.Width, c.Dw) << c.Key;
        EXPECT_EQ(after.Height - before.Height, c.Dh) << c.Key;
    }
    // A chart has no size of its own: no handle, Shift+arrow sizes nothing.
    Editor->Select(Named(u"Dravon1"));
    // The chart's last pixel, (239, 169), which is where the bottom-right handle would be if it
    // had one.
    EXPECT_FALSE(Editor->HandleAt(40 + DesignFrameWidth - 1, 30 + DesignFrameHeight - 1).has_value());
    // The key still counts as handled even though nothing is sized.
    EXPECT_TRUE(Editor->Key(vkRight, {ssShift}));
    EXPECT_EQ(Form->Bounds(Named(u"Dravon1")).Width, DesignFrameWidth);
    EXPECT_TRUE(Editor->Key(vkDelete, {}));
    EXPECT_EQ(Named(u"Dravon1"), nullptr);
    EXPECT_TRUE(Editor->Selection().empty());
    // False tells the caller that the editor has no use for the key.
    EXPECT_FALSE(Editor->Key('Q', {ssCtrl}));
}

TEST_F(FormEditing, UndoGoesBackOverEveryKindOfChangeToTheFileAsReadAndRedoForwardAgain)
{
    Open(TwoCharts);
    const std::string asRead = Text();
    // The form's text after each step, with the text as read at index 0. The loops below walk this
    // list backwards and forwards.
    std::vector<std::string> states{asRead};
    const auto step = [&] { states.push_back(Text()); };
    Editor->Select(Form->Drop(Session->RegisteredClass(u"TDravon"), 500, 100));
    step();
    Editor->Key(vkLeft, {ssCtrl});
    step();
    Editor->Select(Named(u"Bevel1"));
    Editor->Key(vkDown, {ssShift});
    step();
    Editor->Select(Named(u"Dravon2"));
    Editor->Key(vkDelete, {});
    step();
    TInspectorView view;
    view.Select(Named(u"Dravon1"), Form->Designer());
    ASSERT_FALSE(view.SetValue(view.LineOf(u"Title"), u"Sales").has_value());
    step();
    view.Toggle(view.LineOf(u"BackImage"));
    HeadlessInput::Load(
        UTF8Decode("answer " + Picture + "\nclick SBLoadBMP\nchoose CBFillMode bfTile\nclick SBOK\n"));
    // The dialog sets the picture's name and the fill mode, several changes in a row. The bracket
    // makes one undo step of them, to match the single state recorded after it.
    Form->BeginChange();
    view.Edit(view.LineOf(u"BackImage"));
    Form->EndChange();
    step();
    // Two equal states would hide an undo that does nothing, so all of them must differ.
    ASSERT_EQ(std::set<std::string>(states.begin(), states.end()).size(), states.size())
        << "a change changed nothing";

    // Six steps follow the text as read, so i runs from 6 to 1, and undoing step i has to give the
    // state before it.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(Form->CanUndo()) << i;
        Editor->Key('Z', {ssCtrl});
        EXPECT_EQ(Text(), states[i - 1]) << i;
    }
    EXPECT_FALSE(Form->CanUndo());
    // Undoing to the start also takes back the modified state, not only the contents.
    EXPECT_FALSE(Form->IsModified()) << "back to the file as read";
    for (std::size_t i = 1; i < states.size(); ++i) {
        Editor->Key('Y', {ssCtrl});
        EXPECT_EQ(Text(), states[i]) << i;
    }
    EXPECT_FALSE(Form->CanRedo());
    // A change after an undo drops the redo.
    Editor->Key('Z', {ssCtrl});
    Editor->Select(Named(u"Dravon1"));
    // The undo just before has made a redo possible again; this move starts a new line of changes,
    // to which the old redo no longer fits.
    Editor->Key(vkUp, {ssCtrl});
    EXPECT_FALSE(Form->CanRedo());
}

TEST_F(FormEditing, AtLeastTheLastHundredChangesCanBeUndone)
{
    Open(TwoCharts);
    Editor->Select(Named(u"Dravon1"));
    // One pixel each, 40 + 150 = 190. The presses are not joined into one step, although they are
    // the same key on the same component.
    for (int i = 0; i < 150; ++i)
        Editor->Key(vkRight, {ssCtrl});
    EXPECT_EQ(Place(u"Dravon1"), std::make_pair(190, 30));
    int undone = 0;
    while (Form->CanUndo()) {
        Editor->Undo();
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(TUndoHistory::DefaultDepth));
    // 190 - 100 = 90: the oldest 50 moves have dropped out of the history, so the place from the
    // file is not reached any more.
    EXPECT_EQ(Place(u"Dravon1"), std::make_pair(90, 30));
}

TEST_F(FormEditing, CopiedComponentsAreTheirFormTextAndPasteGivesThemFreeNames)
{
    Open(TwoCharts);
    Editor->Select(Named(u"Dravon2"));
    Editor->Key('C', {ssCtrl});
    const String copied = WindowBackend().ClipboardText();
    // The component stands by itself, without the form around it and without the indentation it
    // has inside the form.
    EXPECT_EQ(UTF8Encode(copied), "object Dravon2: TDravon\r\n  Left = 300\r\n  Top = 200\r\nend\r\n");

    // Into the same form: a free name, the same place and properties.
    Editor->Key('V', {ssCtrl});
    // The pasted component becomes the selection. Dravon1 and Dravon2 are taken, so it is named
    // Dravon3.
    ASSERT_EQ(Editor->Selection().size(), 1u);
    EXPECT_EQ(Editor->Selection()[0]->GetName(), u"Dravon3");
    EXPECT_EQ(Place(u"Dravon3"), std::make_pair(300, 200));

    // The paste is undone as one step.
    Editor->Key('Z', {ssCtrl});
    EXPECT_EQ(Named(u"Dravon3"), nullptr);
    // Cut of two, pasted into another form, which has a Dravon1 of its own.
    Editor->Select(Named(u"Dravon1"));
    // The point lies in Dravon2, and Shift adds it to the selected Dravon1, so both are cut.
    Editor->Press(310, 210, {ssShift});
    Editor->Release(310, 210);
    Editor->Key('X', {ssCtrl});
    EXPECT_EQ(Named(u"Dravon1"), nullptr);
    EXPECT_EQ(Named(u"Dravon2"), nullptr);
    EXPECT_EQ(ParseComponentsText(WindowBackend().ClipboardText()).size(), 2u);
    TDesignedForm other;
    TFormEditor otherEditor(other);
    // Gives the second form a Dravon1, so a name in the clipboard is already taken there.
    otherEditor.Select(other.Drop(Session->RegisteredClass(u"TDravon"), 0, 0));
    otherEditor.Paste();
    std::vector<String> names;
    for (TComponent* c : other.Components())
        names.push_back(c->GetName());
    // The pasted names must differ from the one already there and also from each other.
    EXPECT_EQ(names, (std::vector<String>{u"Dravon1", u"Dravon2", u"Dravon3"}));
    EXPECT_EQ(otherEditor.Selection().size(), 2u);
}

TEST_F(FormEditing, PastingTextThatHoldsNoComponentsChangesNothing)
{
    Open(TwoCharts);
    const std::string before = Text();
    // Among these are a class that does not exist, a property without an object, a property its
    // class does not have, and a form in place of a component.
    for (const char* text :
         {"", "hello", "object X: TNoSuchClass\r\nend\r\n", "Left = 3\r\n",
          "object Dravon9: TDravon\r\n  Colour = 3\r\nend\r\n", "object Form2: TForm\r\nend\r\n"}) {
        WindowBackend().SetClipboardText(UTF8Decode(text));
        EXPECT_ANY_THROW(Editor->Paste()) << text;
        // The object with the unknown property has a valid class, so it could be created before
        // the error shows. It must not be left on the form.
        EXPECT_EQ(Text(), before) << text;
    }
}

TEST(UniqueComponentName, KeepsAFreeNameAndOtherwiseNumbersItsStem)
{
    // Owns the two components created below and deletes them with itself, so they need no pointers
    // here.
    TComponent owner(nullptr);
    (new TComponent(&owner))->SetName(u"Dravon1");
    (new TComponent(&owner))->SetName(u"Chart");
    // A name that is free is kept with its number, even though lower numbers are free too.
    EXPECT_EQ(UniqueComponentName(owner, u"Dravon7"), u"Dravon7");
    EXPECT_EQ(UniqueComponentName(owner, u"Dravon1"), u"Dravon2");
    // Names are compared without regard to case, so dravon1 meets Dravon1, but the new name keeps
    // the spelling asked for.
    EXPECT_EQ(UniqueComponentName(owner, u"dravon1"), u"dravon2");
    // A taken name without a number gets one, starting at 1.
    EXPECT_EQ(UniqueComponentName(owner, u"Chart"), u"Chart1");
    // The names in the list count as taken besides those of the owner, so 2 is passed over as
    // well.
    EXPECT_EQ(UniqueComponentName(owner, u"Dravon1", {u"Dravon2"}), u"Dravon3");
}

TEST_F(FormEditing, AColourShowsItsNameWithTheNamedColoursOfferedAndTakesANameOrANumber)
{
    TInspectorView view;
    // The root itself is inspected, since the colour belongs to the form.
    view.Select(Form->Root(), Form->Designer());
    const int line = view.LineOf(u"Color");
    ASSERT_GE(line, 0);
    EXPECT_EQ(view.Lines()[static_cast<std::size_t>(line)].Value, u"clBtnFace");
    EXPECT_TRUE(view.Lines()[static_cast<std::size_t>(line)].HasValueList());
    const std::vector<String> names = view.ValueList(line);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), u"clBlack");
    EXPECT_NE(std::find(names.begin(), names.end(), u"clBtnFace"), names.end());
    ASSERT_FALSE(view.SetValue(line, u"clRed").has_value());
    // Checked in the form as well as in the view, so that a line which merely shows the typed text
    // would not pass.
    EXPECT_EQ(Form->Root()->GetColor(), clRed);
    EXPECT_EQ(view.Lines()[static_cast<std::size_t>(line)].Value, u"clRed");
    // A colour without a name is its number; a number is taken as typed.
    ASSERT_FALSE(view.SetValue(line, u"1193046").has_value());
    // Shown in decimal, just as it was typed.
    EXPECT_EQ(view.Lines()[static_cast<std::size_t>(line)].Value, u"1193046");
    EXPECT_TRUE(view.SetValue(line, u"clNoSuchColour").has_value());
    // The refused name has left the number set before in place.
    EXPECT_EQ(Form->Root()->GetColor(), static_cast<TColor>(1193046));
}
