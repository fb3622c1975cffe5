// Input scripts of the headless backend: the actions, the answers to open-file dialogs, and the
// errors that name the line at fault.
#include "BmpFixture.hpp"
#include "TestForm.hpp"

namespace {

using HeadlessInputTest = HeadlessTest;

TEST_F(HeadlessInputTest, CommentsAndBlankLinesAreIgnored)
{
    // Two actions are left of six written lines: leading blanks before an action are skipped, the
    // \r of a Windows line end is dropped, and the final newline adds no empty action.
    HeadlessInput::Load(u"# a comment\n\n   \n  click Tick\r\n\t# indented comment\nclick OK\n");
    EXPECT_EQ(HeadlessInput::Remaining(), 2);
    EXPECT_EQ(Form.ShowModal(), mrOk);
    EXPECT_TRUE(Form.Tick->GetChecked());
}

TEST_F(HeadlessInputTest, TypeSetsTheRestOfTheLine)
{
    // One blank ends the control name, and what follows is the text exactly as written. So two
    // blanks after Entry give a text that starts with one, and a trailing blank is kept. The last
    // two cases expect an empty text, with or without that separating blank.
    const struct
    {
        const char16_t* Line;
        const char16_t* Text;
    } cases[] = {
        {u"type Entry c:\\my pictures\\a.bmp", u"c:\\my pictures\\a.bmp"},
        {u"type Entry  two  blanks ", u" two  blanks "},
        {u"type Entry ", u""},
        {u"type Entry", u""},
    };
    for (const auto& c : cases) {
        // The added click on OK ends the modal loop. An empty result means that the script ran
        // without an error.
        EXPECT_EQ(ScriptError(String(c.Line) + u"\nclick OK"), "");
        EXPECT_EQ(Form.Entry->GetText(), c.Text) << UTF8Encode(c.Line);
    }
}

TEST_F(HeadlessInputTest, ComboBoxTakesAChosenItemOrFreeText)
{
    // The item text is the rest of the line, so an item with a blank in it needs no quotes.
    EXPECT_EQ(ScriptError(u"choose Mode bf Tile\nclick OK"), "");
    EXPECT_EQ(Form.Mode->GetItemIndex(), 2);
    EXPECT_EQ(Form.Mode->GetText(), u"bf Tile");
    // Typed text that matches no item takes the index from 2 to -1, while the text itself stays.
    EXPECT_EQ(ScriptError(u"type Mode no fill mode at all\nclick OK"), "");
    EXPECT_EQ(Form.Mode->GetItemIndex(), -1);
    EXPECT_EQ(Form.Mode->GetText(), u"no fill mode at all");
}

TEST_F(HeadlessInputTest, WrongLineNamesItsNumber)
{
    const struct
    {
        // A String and not a pointer, because the last script holds a NUL in its middle and needs
        // its length of 20 given.
        String Script;
        const char* Message;
    } cases[] = {
        {u"# first\n\ntick OK", "Input script line 3: unknown action \"tick\""},
        {u"click", "Input script line 1: click needs the name of a control"},
        {u"click OK now", "Input script line 1: click takes only the name of a control, not \"now\""},
        {u"close window", "Input script line 1: close takes nothing after it"},
        {u"answer", "Input script line 1: answer needs a file name or \"cancel\""},
        {u"choose Mode", "Input script line 1: choose needs the text of an item after the control name"},
        {u"click Tick\nclick Nobody", "Input script line 2: TestForm has no control named Nobody"},
        {u"click Entry", "Input script line 1: cannot click Entry, a TEdit"},
        {u"type OK text", "Input script line 1: cannot type into OK, a TSpeedButton"},
        {u"type Fixed text", "Input script line 1: cannot type into Fixed, a TComboBox"},
        {u"choose Entry x", "Input script line 1: cannot choose an item of Entry, a TEdit"},
        {u"\nchoose Mode bfNone", "Input script line 2: Mode has no item \"bfNone\""},
        {u"choose Mode BFSIMPLE", "Input script line 1: Mode has no item \"BFSIMPLE\""},
        {u"click Hidden", "Input script line 1: Hidden is hidden or disabled"},
        {String(u"\nanswer pic.png\0.bmp", 20),
         "Input script line 2: a file name cannot hold a NUL character"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptError(c.Script), c.Message) << UTF8Encode(c.Script);
    // A script that fails while the form is shown must not leave it on the screen.
    EXPECT_FALSE(Form.GetVisible());
}

TEST_F(HeadlessInputTest, LoadReplacesWhatIsLeft)
{
    // None of these three actions may survive the second Load, neither the clicks nor the waiting
    // answer. One action then remains, not four, and Ticks stays 0.
    HeadlessInput::Load(u"click Tick\nclick Tick\nanswer a.bmp");
    HeadlessInput::Load(u"click OK");
    EXPECT_EQ(HeadlessInput::Remaining(), 1);
    Form.ShowModal();
    EXPECT_EQ(Form.Ticks, 0);
}

TEST_F(HeadlessInputTest, BadScriptLeavesTheInstalledOneInPlace)
{
    HeadlessInput::Load(u"click OK");
    // The unknown action stands after a valid line, so the script has to be checked to its end
    // before it may replace the installed one.
    EXPECT_THROW(HeadlessInput::Load(u"click OK\nwait"), EInputScriptError);
    EXPECT_EQ(HeadlessInput::Remaining(), 1);
}

TEST_F(HeadlessInputTest, OpenDialogTakesAnEarlierAnswerOrTheNextLine)
{
    // The first two answers come before any dialog and wait in order for the first two clicks on
    // Open. The third click finds none waiting, so its dialog takes the line after it.
    HeadlessInput::Load(u"answer c:\\pics\\first one.bmp\n"
                        u"answer cancel\n"
                        u"click Open\n"
                        u"click Open\n"
                        u"click Open\n"
                        u"answer /third.bmp\n"
                        u"click OK");
    EXPECT_EQ(Form.ShowModal(), mrOk);
    EXPECT_EQ(Form.Opened, (std::vector<String>{u"c:\\pics\\first one.bmp", u"(cancelled)", u"/third.bmp"}));
}

TEST_F(HeadlessInputTest, OpenDialogWithoutAnAnswerIsAnError)
{
    EXPECT_EQ(
        ScriptError(u"click Open\nclick OK"),
        "Input script line 2: the open-file dialog expects \"answer FILE\" or \"answer cancel\", not \"click "
        "OK\"");
    // With no line left there is no number to name, so this message has none.
    EXPECT_EQ(ScriptError(u"click Open"), "input script ended before the open-file dialog was answered");
    // A dialog that fails this way must not be recorded as a cancelled one.
    EXPECT_TRUE(Form.Opened.empty());
}

TEST_F(HeadlessInputTest, OpenDialogOutsideAModalLoopUsesTheScriptToo)
{
    TOpenDialog dialog(nullptr);
    dialog.SetFileName(u"*.bmp");
    // No form is shown here, so Execute itself takes the answers, one a call. A cancel returns
    // false and keeps the earlier file name; the next answer replaces it.
    HeadlessInput::Load(u"answer cancel\nanswer d.bmp");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), u"*.bmp");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), u"d.bmp");
}

TEST_F(HeadlessInputTest, ScriptLoadsFromAFile)
{
    TTestFolder folder;
    const auto path = folder.Write("script.txt", {'c', 'l', 'i', 'c', 'k', ' ', 'O', 'K', '\n'});
    HeadlessInput::LoadFromFile(PathString(path));
    EXPECT_EQ(Form.ShowModal(), mrOk);
    try {
        HeadlessInput::LoadFromFile(PathString(folder.Path / "none.txt"));
        FAIL() << "a missing script loaded";
    } catch (const EInputScriptError& e) {
        // Only a part of the message is looked for, so the test doesn't depend on where its folder
        // lies.
        EXPECT_NE(UTF8Encode(e.Message).find("none.txt: the file does not exist"), std::string::npos);
    }
}

} // namespace
