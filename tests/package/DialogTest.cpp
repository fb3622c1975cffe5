// The dialog's handlers as the user drives them through the headless backend: loading a picture,
// the name rule, failures, the modal results and the open-file dialog's lifetime.
#include "DialogFixture.hpp"
#include "Dialogs.hpp"
#include "WindowBackend.hpp"

namespace {

namespace fs = std::filesystem;

// Turns the package's strings into UTF-8 bytes, for gtest messages and for the std::string
// searches in the tests below.
std::string Utf8(const String& s)
{
    return UTF8Encode(s);
}

// The state is put in place by hand instead of by a load, so whatever the handler writes after a
// cancel shows up as a difference.
TEST_F(DialogTest, CancelInTheOpenDialogChangesNothing)
{
    const String file = PathString(Picture("before.bmp", 12, 8));
    Dialog->FullName = file;
    // The typed text deliberately differs from the file's name: if the name rule ran on a cancel,
    // it would put "before.bmp" here.
    Dialog->EdName->SetText(u"typed");
    Dialog->Image1->GetPicture()->LoadFromFile(file);
    Dialog->LblDims->SetCaption(u"12  X  8");

    // The answer line is taken by the open-file dialog that the click before it brings up. The
    // last click ends the modal loop, without which the script would run dry and raise.
    EXPECT_EQ(Run(u"click SBLoadBMP\nanswer cancel\nclick SBOK"), mrOk);
    EXPECT_EQ(Dialog->FullName, file);
    EXPECT_EQ(Dialog->EdName->GetText(), u"typed");
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetWidth(), 12);
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"12  X  8");
    EXPECT_TRUE(Reports.empty());
}

TEST_F(DialogTest, ChosenNameIsLowerCasedInAsciiOnly)
{
    const struct
    {
        const char16_t* Chosen;
        const char16_t* FullName;
        const char16_t* Shown; // Include Path not ticked
    } cases[] = {
        {u"C:\\Dir\\\u00C4BC.BMP", u"c:\\dir\\\u00C4bc.bmp", u"\u00C4bc.bmp"},
        {u"D:PIC.Bmp", u"d:pic.bmp", u"pic.bmp"},
        {u"\\\\SERVER\\\u00C9COLE\\Z.BMP", u"\\\\server\\\u00C9cole\\z.bmp", u"z.bmp"},
    };
    for (const auto& c : cases) {
        // Reports collects over several runs, so it is emptied here for the count of one to hold
        // for each case.
        Reports.clear();
        EXPECT_EQ(Run(u"click SBLoadBMP\nanswer " + String(c.Chosen) + u"\nclick SBOK"), mrOk);
        EXPECT_EQ(Dialog->FullName, c.FullName) << Utf8(c.Chosen);
        EXPECT_EQ(Dialog->EdName->GetText(), c.Shown) << Utf8(c.Chosen);
        EXPECT_EQ(Reports.size(), 1u) << "no such file: the load fails and is reported";
    }
}

TEST_F(DialogTest, NameRuleStartsFromFullNameInBothStates)
{
    const struct
    {
        const char16_t* FullName;
        bool Ticked;
        const char16_t* Shown;
    } cases[] = {
        {u"", false, u""},
        {u"", true, u""},
        {u"sky.bmp", false, u"sky.bmp"},
        {u"sky.bmp", true, u"sky.bmp"},
        {u"c:\\pictures\\sky.bmp", false, u"sky.bmp"},
        {u"c:\\pictures\\sky.bmp", true, u"c:\\pictures\\sky.bmp"},
        {u"c:sky.bmp", false, u"sky.bmp"},
    };
    for (const auto& c : cases) {
        Dialog->FullName = c.FullName;
        // The box starts in the opposite state so that the scripted click brings it to c.Ticked.
        // This has to come before the typing, because SetChecked runs the name rule as well and
        // would replace the text.
        Dialog->CBIncldPath->SetChecked(!c.Ticked);
        // What the user typed goes as soon as the box changes state.
        EXPECT_EQ(Run(u"type EdName typed by hand\nclick CBIncldPath\nclick SBOK"), mrOk);
        EXPECT_EQ(Dialog->CBIncldPath->GetChecked(), c.Ticked);
        EXPECT_EQ(Dialog->EdName->GetText(), c.Shown)
            << Utf8(c.FullName) << (c.Ticked ? " ticked" : " not ticked");
    }
}

TEST_F(DialogTest, SettingCheckedRunsTheNameRuleToo)
{
    // No script runs here: the assignment alone must update the edit box, without a click or a
    // modal loop.
    Dialog->FullName = u"c:\\pictures\\sky.bmp";
    Dialog->CBIncldPath->SetChecked(true);
    EXPECT_EQ(Dialog->EdName->GetText(), u"c:\\pictures\\sky.bmp");
    Dialog->CBIncldPath->SetChecked(false);
    EXPECT_EQ(Dialog->EdName->GetText(), u"sky.bmp");
}

TEST_F(DialogTest, LoadShowsThePictureItsNameAndItsSize)
{
    const struct
    {
        const char* File;
        int Width, Height;
        const char16_t* Dims;
    } cases[] = {
        {"large.bmp", 400, 300, u"400  X  300"}, // beyond the 267 x 195 preview
        {"small.bmp", 10, 7, u"10  X  7"},
    };
    // The small picture is loaded over the large one, so the second pass also shows that size,
    // caption and pixels are replaced. Each pass ends with the box unticked again, which the bare
    // name expected by the next pass depends on.
    for (const auto& c : cases) {
        const fs::path file = Picture(c.File, c.Width, c.Height);
        // The whole path is lower-cased, folders included, while the answer below gives the path
        // in its real case.
        const String full = LowerCase(PathString(file));
        EXPECT_EQ(Run(u"click SBLoadBMP\nanswer " + PathString(file) + u"\nclick SBOK"), mrOk);
        EXPECT_EQ(Dialog->FullName, full);
        EXPECT_EQ(Dialog->EdName->GetText(), UTF8Decode(c.File));
        EXPECT_EQ(Dialog->LblDims->GetCaption(), c.Dims);
        const TPicture* picture = Dialog->Image1->GetPicture();
        EXPECT_EQ(picture->GetWidth(), c.Width);
        EXPECT_EQ(picture->GetHeight(), c.Height);
        const auto* bitmap = dynamic_cast<const TBitmap*>(picture->GetGraphic());
        // Stops here on a wrong graphic type, because the next check reads through the pointer.
        ASSERT_NE(bitmap, nullptr);
        // Pixels lie row after row with no padding, so (3, 1) is at 1 * width + 3: index 403 for
        // large.bmp and 13 for small.bmp. The expected value carries y = 1 in its second-lowest
        // byte and x = 3 in its lowest, so swapped axes would show.
        EXPECT_EQ(bitmap->GetPixels()[static_cast<std::size_t>(c.Width) + 3], 0xFF000103u) << "pixel (3, 1)";
        // Ticking shows the full lower-cased path, unticking the bare name again.
        EXPECT_EQ(Run(u"click CBIncldPath\nclick SBOK"), mrOk);
        EXPECT_EQ(Dialog->EdName->GetText(), full);
        EXPECT_EQ(Run(u"click CBIncldPath\nclick SBOK"), mrOk);
        EXPECT_EQ(Dialog->EdName->GetText(), UTF8Decode(c.File));
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(DialogTest, PictureLoadsFromThePathAsChosenAndTheNameIsLowerCased)
{
    // On a case-sensitive file system only the name as chosen finds the file.
    fs::create_directories(Files.Path / "Pics");
    // The mixed case in both folder and file name is what makes a load from the lower-cased path
    // miss the file.
    const fs::path file = Picture((fs::path("Pics") / "Sky.BMP").string(), 6, 5);
    EXPECT_EQ(Run(u"click SBLoadBMP\nanswer " + PathString(file) + u"\nclick SBOK"), mrOk);
    // gtest evaluates the streamed message only when the check fails, so Reports[0] is read only
    // if there is a report.
    EXPECT_TRUE(Reports.empty()) << Utf8(Reports[0]);
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetWidth(), 6);
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"6  X  5");
    EXPECT_EQ(Dialog->FullName, LowerCase(PathString(file)));
    EXPECT_EQ(Dialog->EdName->GetText(), u"sky.bmp");
}

TEST_F(DialogTest, NameThatIsNotAFileNameIsReportedLikeAFailedLoad)
{
    // Each would open pic.png if it reached the OS as it is or were cut short at a NUL.
    const fs::path png = Picture("pic.png", 3, 3);
    const String dir = PathString(Files.Path) + u"/";
    // ED A0 80 is the surrogate U+D800 written as three bytes, and C0 80 is a NUL stretched to
    // two. In the last case the answer stands before the click that asks for it. Its literal is
    // split because B is a hex digit and would otherwise be read as part of the escape \x80.
    const struct
    {
        const char* What;
        String Script;
    } cases[] = {
        {"a lone surrogate",
         u"click SBLoadBMP\nanswer " + dir + u"pic" + String(1, char16_t(0xD800)) + u".bmp\nclick SBOK"},
        {"script bytes ED A0 80",
         UTF8Decode("click SBLoadBMP\nanswer " + Utf8(dir) + "pic\xED\xA0\x80.bmp\nclick SBOK")},
        {"an overlong NUL",
         UTF8Decode("click SBLoadBMP\nanswer " + Utf8(dir) + "pic.png\xC0\x80.bmp\nclick SBOK")},
        // What the fuzz target of the dialog found first: a surrogate's bytes inside a folder name.
        {"fuzz finding", UTF8Decode("answer Pi\xED\xA0\x80"
                                    "Big.BMP\nclick SBLoadBMP\nclick SBOK\n")},
    };
    for (const auto& c : cases) {
        Reports.clear();
        EXPECT_EQ(Run(c.Script), mrOk) << c.What;
        // Must stop on a wrong count, since Reports[0] is read right after.
        ASSERT_EQ(Reports.size(), 1u) << c.What;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(Utf8(Reports[0]).rfind("Exception EInvalidGraphic: Cannot load picture file ", 0), 0u)
            << Utf8(Reports[0]);
        // No case loads a picture, so the graphic stays null through the whole loop. Had one of
        // the names been cut down to pic.png, a graphic would be here.
        EXPECT_EQ(Dialog->Image1->GetPicture()->GetGraphic(), nullptr) << c.What;
        EXPECT_EQ(Dialog->FullName.find(u'\0'), String::npos) << c.What;
    }
}

TEST_F(DialogTest, LoadWithIncludePathTickedShowsTheFullName)
{
    const fs::path file = Picture("pic.bmp", 2, 2);
    // Ticked before the load, so the load itself has to apply the box's state; no later click does
    // it.
    Dialog->CBIncldPath->SetChecked(true);
    EXPECT_EQ(Run(u"click SBLoadBMP\nanswer " + PathString(file) + u"\nclick SBOK"), mrOk);
    EXPECT_EQ(Dialog->EdName->GetText(), LowerCase(PathString(file)));
}

TEST_F(DialogTest, FailedLoadIsReportedAndKeepsThePreview)
{
    const fs::path good = Picture("good.bmp", 100, 50);
    const fs::path bad = Files.Write("bad.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    // Both loads run in one modal session, and the final click can only be reached if the failed
    // load leaves the loop running.
    EXPECT_EQ(Run(u"click SBLoadBMP\nanswer " + PathString(good) + u"\n" + //
                  u"click SBLoadBMP\nanswer " + PathString(bad) + u"\n" +  //
                  u"click SBOK"),
              mrOk)
        << "the dialog stays open after the failure";
    ASSERT_EQ(Reports.size(), 1u);
    const std::string report = Utf8(Reports[0]);
    EXPECT_EQ(report.rfind("Exception EInvalidGraphic: ", 0), 0u) << report;
    EXPECT_NE(report.find(Utf8(PathString(bad))), std::string::npos) << "the file as chosen: " << report;
    // After the failure the name and the preview disagree on purpose: FullName and the edit box
    // already follow bad.bmp, while the picture and its caption still belong to good.bmp.
    EXPECT_EQ(Dialog->FullName, LowerCase(PathString(bad)));
    EXPECT_EQ(Dialog->EdName->GetText(), u"bad.bmp");
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetWidth(), 100);
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetHeight(), 50);
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"100  X  50");
}

TEST_F(DialogTest, ModalResultIsOneForOkAndTwoOtherwise)
{
    // The results are written as plain numbers, which pins the values themselves and not just the
    // names mrOk and mrCancel.
    const struct
    {
        const char16_t* Script;
        int Result;
    } cases[] = {
        {u"click SBOK", 1},
        {u"click SBCancel", 2},
        {u"close", 2},
        {u"type EdName x\nclose", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.Script), c.Result) << Utf8(c.Script);
        EXPECT_FALSE(Dialog->GetVisible()) << "the modal loop ended";
    }
}

TEST_F(DialogTest, FillModeBoxTakesAnyText)
{
    // Typed text need not be one of the items, whereas "choose" takes an item from the list and so
    // also sets the index.
    EXPECT_EQ(Run(u"type CBFillMode bfSomething else\nclick SBOK"), mrOk);
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"bfSomething else");
    EXPECT_EQ(Run(u"choose CBFillMode bfTile\nclick SBOK"), mrOk);
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"bfTile");
    EXPECT_EQ(Dialog->CBFillMode->GetItemIndex(), 2);
}

// Counts the open-file dialogs alive while one runs, and what it was set up with.
struct TCountingBackend : TWindowBackend
{
    void RunModal(TForm& form) override { HeadlessBackend().RunModal(form); }
    bool ExecuteOpenDialog(TOpenDialog& dialog) override
    {
        // Recorded before the call is passed on, while the dialog is still alive and before the
        // scripted answer can change its file name.
        LiveAtExecute = LiveOpenDialogs();
        Filter = dialog.GetFilter();
        FileName = dialog.GetFileName();
        return HeadlessBackend().ExecuteOpenDialog(dialog);
    }
    void ShowException(const Exception& e) override { HeadlessBackend().ShowException(e); }

    // Looks only among the components that Application owns, so a dialog created with another
    // owner would not be counted. Each match adds 1, as the bool from InheritsFrom converts to
    // int.
    static int LiveOpenDialogs()
    {
        int n = 0;
        for (int i = 0; i < Application->ComponentCount(); ++i)
            n += Application->Components(i)->InheritsFrom(ClassOf<TOpenDialog>());
        return n;
    }

    // -1 means that no open-file dialog was run, which a count of 0 could not tell apart from a
    // dialog missing from Application.
    int LiveAtExecute = -1;
    String Filter, FileName;
};

TEST_F(DialogTest, OpenDialogIsFreedOnEveryPath)
{
    TCountingBackend backend;
    SetWindowBackend(&backend);
    const String good = PathString(Picture("good.bmp", 3, 3));
    const String bad = PathString(Files.Write("bad.bmp", {0, 1, 2}));
    // The three answers take the three ways out of the handler: cancelled, loaded, and left by the
    // exception of a failed load.
    for (const String& answer : {String(u"cancel"), good, bad}) {
        backend.LiveAtExecute = -1;
        EXPECT_EQ(Run(u"click SBLoadBMP\nanswer " + answer + u"\nclick SBOK"), mrOk);
        EXPECT_EQ(backend.LiveAtExecute, 1) << Utf8(answer);
        EXPECT_EQ(TCountingBackend::LiveOpenDialogs(), 0) << Utf8(answer);
        EXPECT_EQ(backend.Filter, u"Bitmap Files|*.bmp");
        EXPECT_EQ(backend.FileName, u"*.bmp");
    }
    // The backend is a local variable, so it has to be taken out before the test returns. The loop
    // uses EXPECT only, because an ASSERT would return early and skip this line.
    SetWindowBackend(nullptr);
    EXPECT_EQ(Reports.size(), 1u) << "the bad file only";
}

TEST_F(DialogTest, ScriptThatRunsDryRaisesInsteadOfWaiting)
{
    // The script is loaded directly and ShowModal called by hand, so that the exception reaches
    // the test.
    HeadlessInput::Load(u"type EdName x");
    EXPECT_THROW(Dialog->ShowModal(), EInvalidOperation);
    HeadlessInput::Load(u"click SBLoadBMP");
    // Here the script ends inside the open-file dialog, which finds no answer. That raises another
    // type than a form left without input, and the exception passes through the click handler on
    // its way out.
    EXPECT_THROW(Dialog->ShowModal(), EInputScriptError);
    EXPECT_EQ(TCountingBackend::LiveOpenDialogs(), 0);
    EXPECT_EQ(Run(u"close"), mrCancel) << "the dialog can be shown again";
}

TEST_F(DialogTest, WrongScriptLineNamesItsNumber)
{
    // Comment and blank lines count too, so the third line is the choose. The item bfNone is not
    // in the list, and "choose" refuses what "type" would accept.
    HeadlessInput::Load(u"# pick a mode\n\nchoose CBFillMode bfNone\nclick SBOK");
    try {
        Dialog->ShowModal();
        FAIL() << "the wrong line was taken";
    } catch (const EInputScriptError& e) {
        EXPECT_EQ(Utf8(e.Message), "Input script line 3: CBFillMode has no item \"bfNone\"");
    }
}

} // namespace
