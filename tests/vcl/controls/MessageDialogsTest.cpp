// Message dialogs and the save-file dialog: the window backend's where it has them, otherwise the
// answer of a user who cannot be asked.
#include "Dialogs.hpp"
#include "Forms.hpp"
#include "WindowBackend.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The buttons a message offers and what a user who cannot be asked answers.
struct TUnaskedCase
{
    const char* Name;
    // An initializer_list does not own its elements. Here it may be a member because the cases are
    // constants at namespace scope, and their arrays last as long as they do.
    std::initializer_list<TMsgDlgBtn> Buttons;
    int Answer;
    // YesNo and Cancel are what a backend gets to know of the buttons; it is not handed the list
    // itself.
    bool YesNo;
    bool Cancel;
};

// The answer is mrCancel wherever a Cancel button is offered, else the first button: Yes then No
// gives mrYes, No then Yes gives mrNo. A message without buttons counts as having OK.
const TUnaskedCase UnaskedCases[] = {
    {"Ok", {mbOK}, mrOk, false, false},
    {"OkCancel", {mbOK, mbCancel}, mrCancel, false, true},
    {"YesNo", {mbYes, mbNo}, mrYes, true, false},
    {"NoYes", {mbNo, mbYes}, mrNo, true, false},
    {"YesNoCancel", {mbYes, mbNo, mbCancel}, mrCancel, true, true},
    {"None", {}, mrOk, false, false},
};

// A backend with dialogs of its own, as the OS's windows have them: it records what it is asked.
class TDialogBackend final : public TWindowBackend
{
public:
    void RunModal(TForm& /*form*/) override {}
    bool ExecuteOpenDialog(TOpenDialog& /*dialog*/) override { return false; }
    void ShowException(const Exception& /*e*/) override {}
    // Returning true says that the message was shown and that `result` holds the answer, so
    // nothing goes to standard error.
    bool MessageDialog(const String& text, TMsgDlgType type, bool yesNo, bool cancel, int& result) override
    {
        Asked.push_back({text, type, yesNo, cancel});
        result = Answer;
        return true;
    }
    // `fileName` brings in the proposed name and takes out the chosen one. On a cancel it is left
    // untouched and the result is false.
    bool ExecuteSaveDialog(const String& filter, const String& defaultExt, String& fileName) override
    {
        // Recorded before `fileName` is overwritten, so that it holds the proposal and not the
        // choice.
        SaveAsked = filter + u"|" + defaultExt + u"|" + fileName;
        if (Chosen.empty())
            return false;
        fileName = Chosen;
        return true;
    }

    struct TAsked
    {
        String Text;
        TMsgDlgType Type;
        bool YesNo;
        bool Cancel;
    };
    std::vector<TAsked> Asked;
    // Among the unasked cases only NoYes answers mrNo, so in the other five this value can have
    // come from the backend alone.
    int Answer = mrNo;
    String SaveAsked;
    String Chosen;
};

class DialogBackendTest : public ::testing::Test
{
protected:
    // The fixture holds the backend as a member: it exists before SetUp and is destroyed after
    // TearDown, so the installed pointer stays valid for the whole test.
    void SetUp() override { SetWindowBackend(&Backend); }
    void TearDown() override { SetWindowBackend(nullptr); }
    TDialogBackend Backend;
};

TEST(MessageDialogs, WithoutWindowsTheMessageGoesToStandardErrorAndCancelOrTheFirstButtonAnswers)
{
    for (const TUnaskedCase& c : UnaskedCases) {
        ::testing::internal::CaptureStderr();
        // Called between the start and the end of the capture. Each round must end its capture,
        // because googletest allows only one on standard error at a time.
        const int answer = MessageDlg(u"Save changes?", mtConfirmation, c.Buttons);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Save changes?\n") << c.Name;
        EXPECT_EQ(answer, c.Answer) << c.Name;
    }
}

TEST(MessageDialogs, WithoutWindowsTheSaveDialogChoosesNothing)
{
    TSaveDialog dialog(nullptr);
    dialog.SetFileName(u"form.dfm");
    // False is the same answer as a cancel by the user, and the name set before remains.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), u"form.dfm");
}

TEST_F(DialogBackendTest, TheBackendsMessageBoxIsAskedWithTheButtonsKindsAndGivesTheAnswer)
{
    for (const TUnaskedCase& c : UnaskedCases) {
        // Drops the record of the previous case, so that the single entry checked below belongs to
        // this one.
        Backend.Asked.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageDlg(u"Replace it?", mtWarning, c.Buttons), mrNo) << c.Name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.Name;
        // An assertion, since the lines below read the first entry.
        ASSERT_EQ(Backend.Asked.size(), 1u) << c.Name;
        EXPECT_EQ(Backend.Asked[0].Text, u"Replace it?");
        EXPECT_EQ(Backend.Asked[0].Type, mtWarning);
        EXPECT_EQ(Backend.Asked[0].YesNo, c.YesNo) << c.Name;
        EXPECT_EQ(Backend.Asked[0].Cancel, c.Cancel) << c.Name;
    }
}

TEST_F(DialogBackendTest, TheBackendsSaveDialogProposesTheNameAndGivesTheChosenOne)
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(u"Forms|*.dfm");
    dialog.SetDefaultExt(u"dfm");
    dialog.SetFileName(u"Unit1.dfm");
    Backend.Chosen = u"C:\\forms\\main.dfm";
    EXPECT_TRUE(dialog.Execute());
    // Filter, extension and proposed name joined by bars; the first bar belongs to the filter
    // itself.
    EXPECT_EQ(Backend.SaveAsked, u"Forms|*.dfm|dfm|Unit1.dfm");
    EXPECT_EQ(dialog.GetFileName(), u"C:\\forms\\main.dfm");

    Backend.Chosen.clear();
    // The dialog now holds the name chosen above, so a new one is set to show that a cancel keeps
    // what was there.
    dialog.SetFileName(u"Unit2.dfm");
    EXPECT_FALSE(dialog.Execute()) << "the user cancelled";
    EXPECT_EQ(dialog.GetFileName(), u"Unit2.dfm");
}

} // namespace
