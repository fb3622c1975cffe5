// The headless backend: the modal loop performs the actions of the input script on the controls.
#include "Buttons.hpp"
#include "Dialogs.hpp"
#include "FileBytes.hpp"
#include "Forms.hpp"
#include "HeadlessInput.hpp"
#include "InputScript.hpp"
#include "StdCtrls.hpp"
#include "WindowBackend.hpp"

#include <algorithm>
#include <cstdio>

// Plays a parsed input script against modal forms in place of a user. One backend object holds two
// queues: the actions still to come, and answers met before an open-file dialog asked for one.
// RunModal takes actions from the front and performs them on the form's controls until the form
// has a modal result, while ExecuteOpenDialog draws on the same queues from inside a handler. The
// HeadlessInput functions fill, empty and count those queues, so a script must be loaded before a
// form is shown. The report sink is separate and outlives both Load and Clear.
PUBLISHED_TABLE(EInputScriptError)

namespace {

constexpr std::uintmax_t MaxScriptFileSize = std::uintmax_t(1) << 20;

class THeadlessBackend final : public TWindowBackend
{
public:
    // Parsing comes before clearing, so a script with a bad line raises and leaves the earlier one
    // in place.
    void Load(const String& script)
    {
        std::deque<TScriptAction> actions = ParseInputScript(script);
        Clear();
        FActions = std::move(actions);
    }
    void Clear()
    {
        FActions.clear();
        FAnswers.clear();
    }
    int Remaining() const { return static_cast<int>(FActions.size() + FAnswers.size()); }
    void SetReportSink(HeadlessInput::TReportSink sink) { FSink = std::move(sink); }

    void RunModal(TForm& form) override
    {
        // The result is tested before each action, so lines after the one that closes the form
        // stay queued for the next form. A handler that runs another modal form lets that inner
        // loop take the lines that follow.
        while (form.GetModalResult() == mrNone) {
            if (FActions.empty())
                throw EInputScriptError(u"input script ended before the dialog closed");
            // The action leaves the queue before it is performed, because its handler may itself
            // take from the queue or replace it. The local copy stays valid for the lambdas that
            // refer to it.
            const TScriptAction action = std::move(FActions.front());
            FActions.pop_front();
            Perform(form, action);
        }
    }

    // With "answer a.bmp" ahead of the click that opens the dialog, the loop has already moved the
    // answer to FAnswers. With the click first, FAnswers is empty and the answer is still the
    // front of FActions.
    bool ExecuteOpenDialog(TOpenDialog& dialog) override
    {
        // An answer given before the dialog came up, or else the next line.
        std::deque<TScriptAction>& from = FAnswers.empty() ? FActions : FAnswers;
        if (from.empty())
            throw EInputScriptError(u"input script ended before the open-file dialog was answered");
        const TScriptAction answer = std::move(from.front());
        from.pop_front();
        // Only a line from FActions can fail this, since Perform puts nothing but answers into
        // FAnswers. The line is used up even when it raises.
        if (answer.Verb != TScriptVerb::Answer)
            ScriptError(answer.Line,
                        u"the open-file dialog expects \"answer FILE\" or \"answer cancel\", not \"" +
                            answer.Source + u"\"");
        if (answer.Cancel)
            return false;
        dialog.SetFileName(answer.Text);
        return true;
    }

    void ShowException(const Exception& e) override
    {
        const String line = u"Exception " + e.ClassName() + u": " + e.Message;
        if (FSink)
            FSink(line);
        else
            std::fprintf(stderr, "%s\n", UTF8Encode(line).c_str());
    }

private:
    void Perform(TForm& form, const TScriptAction& a)
    {
        switch (a.Verb) {
        case TScriptVerb::Click: {
            TControl* control = Find(form, a);
            // The kind is checked before dispatching, so a script naming the wrong control stops
            // the run and is not reported as a handler's exception.
            if (!dynamic_cast<TSpeedButton*>(control) && !dynamic_cast<TCheckBox*>(control))
                WrongKind(a, control, u"click");
            Dispatch(form, [control] { control->Click(); });
            break;
        }
        case TScriptVerb::Type: {
            TControl* control = Find(form, a);
            // A csDropDownList combo box fails both tests and ends in WrongKind: its text can only
            // be set with choose.
            if (auto* edit = dynamic_cast<TEdit*>(control))
                Dispatch(form, [edit, &a] { edit->SetText(a.Text); });
            else if (auto* combo = dynamic_cast<TComboBox*>(control);
                     combo && combo->GetStyle() != csDropDownList)
                Dispatch(form, [combo, &a] { combo->SetText(a.Text); });
            else
                WrongKind(a, control, u"type into");
            break;
        }
        case TScriptVerb::Choose: {
            TControl* control = Find(form, a);
            auto* combo = dynamic_cast<TComboBox*>(control);
            if (!combo)
                WrongKind(a, control, u"choose an item of");
            const auto& items = combo->GetItems()->Items();
            // The whole text must be equal, blanks included. Of equal items the first wins: in
            // Red, Green, Red the item Red gives index 0.
            const auto item = std::find(items.begin(), items.end(), a.Text);
            if (item == items.end())
                ScriptError(a.Line, a.Control + u" has no item \"" + a.Text + u"\"");
            const int index = static_cast<int>(item - items.begin());
            Dispatch(form, [combo, index] { combo->Select(index); });
            break;
        }
        case TScriptVerb::Close:
            Dispatch(form, [&form] { form.Close(); });
            break;
        case TScriptVerb::Answer:
            // Only stored here; answers are used oldest first by later open-file dialogs.
            FAnswers.push_back(a);
            break;
        }
    }

    static TControl* Find(TForm& form, const TScriptAction& a)
    {
        // A component that is not a control also becomes null here and gets the same message as an
        // unknown name.
        auto* control = dynamic_cast<TControl*>(form.FindComponent(a.Control));
        if (!control)
            ScriptError(a.Line, form.GetName() + u" has no control named " + a.Control);
        // A user could not act on such a control, so the script may not either.
        if (!control->GetVisible() || !control->GetEnabled())
            ScriptError(a.Line, a.Control + u" is hidden or disabled");
        return control;
    }

    [[noreturn]] static void WrongKind(const TScriptAction& a, const TControl* control, const char16_t* what)
    {
        ScriptError(a.Line, u"cannot " + String(what) + u" " + a.Control + u", a " + control->ClassName());
    }

    // A handler's exception is the user's to see; a script error ends the loop.
    template <class F> static void Dispatch(TForm& form, F&& action)
    {
        try {
            action();
        } catch (const EInputScriptError&) {
            // An inner modal loop may run out of script inside this action. Were that handled as a
            // handler's exception, the outer loop would carry on with a script that has already
            // failed.
            throw;
        } catch (...) {
            Application->HandleException(&form);
        }
    }

    std::deque<TScriptAction> FActions;
    std::deque<TScriptAction> FAnswers;
    HeadlessInput::TReportSink FSink;
};

// Built on first use and shared, so the script loaded through HeadlessInput is the one that
// HeadlessBackend's caller plays.
THeadlessBackend& Headless()
{
    static THeadlessBackend backend;
    return backend;
}

} // namespace

TWindowBackend& HeadlessBackend()
{
    return Headless();
}

namespace HeadlessInput {

void Load(const String& script)
{
    Headless().Load(script);
}

void LoadFromFile(const String& fileName)
{
    std::vector<std::uint8_t> bytes;
    try {
        // Only the reading is inside the try: a parse error is already an EInputScriptError with
        // its line number and passes unchanged.
        bytes = ReadFileBytes(fileName, MaxScriptFileSize);
    } catch (const EInOutError& e) {
        throw EInputScriptError(u"Cannot read input script " + fileName + u": " + e.Message);
    }
    Headless().Load(UTF8Decode(std::string(bytes.begin(), bytes.end())));
}

void Clear()
{
    Headless().Clear();
}

int Remaining()
{
    return Headless().Remaining();
}

void SetReportSink(TReportSink sink)
{
    Headless().SetReportSink(std::move(sink));
}

} // namespace HeadlessInput
