// Forms: reading a form into its controls, the form resource, modal showing and the event
// dispatch's handling of exceptions.
#include "TestForm.hpp"

#include "WindowBackend.hpp"

#include <stdexcept>

namespace {

using FormsTest = HeadlessTest;

TEST_F(FormsTest, ReadingCreatesBindsAndParentsTheControls)
{
    ASSERT_NE(Form.OK, nullptr);
    // The published field and the lookup by name must give the same object, not two buttons made
    // from one entry.
    EXPECT_EQ(Form.OK, Form.FindComponent(u"OK"));
    EXPECT_EQ(Form.OK->GetOwner(), &Form);
    EXPECT_EQ(Form.OK->GetParent(), &Form);
    EXPECT_EQ(Form.OK->GetCaption(), u"OK");
    EXPECT_EQ(Form.OK->GetOnClick().Data, &Form);
    // The handler is stored as an object and a code address. The text names only OKClick, so an
    // equal address shows that the name was looked up in the form's published methods.
    EXPECT_EQ(Form.OK->GetOnClick().Code, TTestForm::StaticClass()->FindMethod(u"OKClick")->Code);
    EXPECT_EQ(Form.Entry->GetText(), u"Entry");
    EXPECT_EQ(Form.Mode->GetItems()->Count(), 3);
    EXPECT_EQ(Form.Fixed->GetStyle(), csDropDownList);
    // The order comes from the TabOrder values 0 to 3 in the form text. The speed buttons stand
    // first in that text but take no focus and are left out.
    EXPECT_EQ(Form.TabList(), (std::vector<TWinControl*>{Form.Tick, Form.Entry, Form.Mode, Form.Fixed}));
    EXPECT_FALSE(Form.GetVisible()) << "a form is hidden until shown";
}

// Each way of creating a form into its owning pointer; the form's resource is read as it ends.
struct TCreatingPath
{
    const char* Name;
    // A plain function pointer suffices because the lambdas in the table capture nothing. Each one
    // also frees the form it makes, if creation succeeds.
    void (*Create)(TComponent* owner);
};

const TCreatingPath CreatingPaths[] = {
    {"make_unique", [](TComponent* owner) { (void)std::make_unique<TTestForm>(owner); }},
    {"unique_ptr declaration",
     [](TComponent* owner) { std::unique_ptr<TTestForm> form(new TTestForm(owner)); }},
    {"local object", [](TComponent* owner) { TTestForm form(owner); }},
    {"class reference",
     [](TComponent* owner) { std::unique_ptr<TObject>(ClassOf<TTestForm>()->Create(owner)); }},
};

TEST(FormResource, MissingResourceRaisesResNotFoundAndTheFormIsFreedFirst)
{
    for (const TCreatingPath& path : CreatingPaths) {
        // A new owner for each path, so that its component count speaks only of the form this path
        // tried to make.
        TComponent owner(nullptr);
        try {
            path.Create(&owner);
            // Records the failure without leaving the test, so the remaining paths are still
            // tried.
            ADD_FAILURE() << path.Name << ": no EResNotFound";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(UTF8Encode(e.Message), "Resource TTESTFORM not found") << path.Name;
        }
        // An entry left here would point to a form that is already destroyed, and the owner would
        // reach for it in its own destructor.
        EXPECT_EQ(owner.ComponentCount(), 0) << path.Name << ": the half-made form stayed with its owner";
    }
}

TEST(FormResource, PlainFormNeedsNone)
{
    // The same one-argument constructor that raises EResNotFound for TTestForm; TForm itself has
    // no resource to look for.
    TForm form(nullptr);
    EXPECT_EQ(form.ControlCount(), 0);
}

struct TModalCase
{
    const char16_t* Script;
    TModalResult Result;
};

TEST_F(FormsTest, ShowModalReturnsTheResultThatEndedTheLoop)
{
    const TModalCase cases[] = {
        {u"click OK", mrOk},
        {u"close", mrCancel},
        {u"click Tick\nclick Tick\nclose", mrCancel},
    };
    for (const auto& c : cases) {
        // Each line of the script is one action. "close" ends the loop with mrCancel, while
        // OKClick sets mrOk.
        HeadlessInput::Load(c.Script);
        EXPECT_EQ(Form.ShowModal(), c.Result) << UTF8Encode(c.Script);
        EXPECT_EQ(HeadlessInput::Remaining(), 0);
        // All cases use the same form, so it has to be hidden again each time: a form that is
        // still visible refuses ShowModal.
        EXPECT_FALSE(Form.GetVisible());
        EXPECT_FALSE(Form.IsModal());
    }
    // Only the third case ticks, twice; the handler counts both the checking and the unchecking.
    EXPECT_EQ(Form.Ticks, 2);
}

TEST_F(FormsTest, CloseHidesAFormThatIsNotModal)
{
    Form.SetVisible(true);
    Form.Close();
    EXPECT_FALSE(Form.GetVisible());
    // Outside a modal loop closing gives no result, so the mrCancel of a closed dialog does not
    // appear here.
    EXPECT_EQ(Form.GetModalResult(), mrNone);
}

TEST_F(FormsTest, VisibleFormCannotBeShownModally)
{
    Form.SetVisible(true);
    // If the loop did start, it would use up this action and end. The one action still remaining
    // shows that the refusal came first.
    HeadlessInput::Load(u"close");
    EXPECT_THROW(Form.ShowModal(), EInvalidOperation);
    EXPECT_EQ(HeadlessInput::Remaining(), 1) << "no action was taken";
}

TEST_F(FormsTest, HandlerExceptionIsReportedAndTheLoopGoesOn)
{
    HeadlessInput::Load(u"click Fail\nclick OK");
    EXPECT_EQ(Form.ShowModal(), mrOk);
    // Failure starts as Graphic, so FailClick raises EInvalidGraphic. The report holds the
    // exception's class and message, and "click OK" still runs afterwards.
    EXPECT_EQ(Reports, std::vector<String>{u"Exception EInvalidGraphic: bad picture"});
}

TEST_F(FormsTest, AbortEndsTheHandlerSilently)
{
    Form.Failure = TTestForm::TFailure::Abort;
    HeadlessInput::Load(u"click Fail\nclick OK");
    EXPECT_EQ(Form.ShowModal(), mrOk);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(FormsTest, ExceptionOfAnotherKindLeavesTheLoop)
{
    Form.Failure = TTestForm::TFailure::Foreign;
    HeadlessInput::Load(u"click Fail\nclick OK");
    // A std::runtime_error is none of the platform's exceptions, so the dispatch neither reports
    // nor swallows it. ShowModal still hides the form on the way out, and "click OK" is left
    // unread.
    EXPECT_THROW(Form.ShowModal(), std::runtime_error);
    EXPECT_FALSE(Form.GetVisible());
    EXPECT_EQ(HeadlessInput::Remaining(), 1);
}

TEST_F(FormsTest, ScriptThatRunsDryRaisesInsteadOfWaiting)
{
    HeadlessInput::Load(u"click Tick");
    try {
        Form.ShowModal();
        FAIL() << "ShowModal returned";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(UTF8Encode(e.Message), "input script ended before the dialog closed");
    }
    // The tick ran before the script was found to be at its end, so the exception comes from
    // asking for a next action and not from loading the script.
    EXPECT_EQ(Form.Ticks, 1);
    EXPECT_FALSE(Form.IsModal());
}

// A backend that records what the form asks of it.
struct TRecordingBackend : TWindowBackend
{
    // The form counts as shown modally until this returns; the result set here is what ShowModal
    // hands to its caller.
    void RunModal(TForm& form) override
    {
        Shown.push_back(form.GetName());
        form.SetModalResult(mrYes);
    }
    bool ExecuteOpenDialog(TOpenDialog&) override { return false; }
    void ShowException(const Exception&) override {}
    std::vector<String> Shown;
};

TEST_F(FormsTest, InstalledBackendRunsTheModalLoop)
{
    TRecordingBackend backend;
    SetWindowBackend(&backend);
    const TModalResult result = Form.ShowModal();
    // The backend is a local object, so it is taken out before the checks and before it goes out
    // of scope. Null brings the headless backend back, as the last check shows.
    SetWindowBackend(nullptr);
    EXPECT_EQ(result, mrYes);
    EXPECT_EQ(backend.Shown, std::vector<String>{u"TestForm"});
    EXPECT_EQ(&WindowBackend(), &HeadlessBackend());
}

} // namespace
