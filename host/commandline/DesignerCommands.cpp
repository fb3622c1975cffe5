/*
 * Drops a component of a registered class in a design session and either shows its Object
 * Inspector rows or runs one property's editor on it. The edit command can first load the
 * component from a form file; it then records the property's values, the setter calls and the
 * dialog's reports around the editor's run. It writes the form file back only if the component's
 * form changed, and prints last. TUserInput decides whether a script or a person answers the
 * dialog.
 */
#include "DesignerCommands.hpp"

#include "Console.hpp"
#include "DesignSession.hpp"
#include "FormFile.hpp"
#include "HeadlessInput.hpp"
#include "ObjectInspector.hpp"
#include "PropertyWriteRecorder.hpp"
#include "WindowBackend.hpp"

namespace {

using TValues = std::vector<std::pair<String, String>>;

String Title(const TComponent* component)
{
    return component->GetName() + u": " + component->ClassName();
}

// The row of the property whose editor runs: it must be shown and have a dialog.
TInspectorRow& DialogRow(std::vector<TInspectorRow>& rows, const TComponent* component,
                         const String& property)
{
    TInspectorRow* row = FindRow(rows, property);
    if (!row)
        throw EPropertyError(u"Class " + component->ClassName() + u" has no property " + property +
                             u" in the Object Inspector");
    if (!row->Attributes.Contains(paDialog))
        throw EPropertyError(u"Property " + row->Name + u" of " + component->ClassName() +
                             u" has no dialog (its editor " + row->Editor->ClassName() +
                             u" does not give paDialog)");
    return *row;
}

// Inspects the component anew instead of reusing the rows built before the edit, and raises as
// DialogRow does if the property is no longer shown or has lost its dialog.
TValues CurrentValues(TDesignSession& session, TComponent* component, const String& property)
{
    auto rows = InspectSelection({component}, session.Designer());
    return SubPropertyValues(DialogRow(rows, component, property));
}

// Where the user's actions come from while the editor runs: the headless backend with the user's
// script (its reports collected), or, without a script, the OS's windows and a person.
class TUserInput
{
public:
    // An empty script selects the OS's windows. Where there are none, OsWindows raises here,
    // before a backend is set, so there is nothing to undo. Afterwards FWindows tells the modes
    // apart: null means headless.
    explicit TUserInput(const String& script) : FWindows(script.empty() ? OsWindows() : nullptr)
    {
        if (FWindows) {
            SetWindowBackend(FWindows);
            return;
        }
        HeadlessInput::LoadFromFile(script);
        // The sink holds this object's address, so the object must not be copied, and the
        // destructor takes the sink away before FReports goes.
        HeadlessInput::SetReportSink([this](const String& line) { FReports.push_back(line); });
    }
    ~TUserInput()
    {
        if (FWindows) {
            SetWindowBackend(nullptr);
            return;
        }
        HeadlessInput::SetReportSink(nullptr);
        HeadlessInput::Clear();
    }
    TUserInput(const TUserInput&) = delete;
    TUserInput& operator=(const TUserInput&) = delete;

    // The OS's window backend; raises where there is none.
    static TWindowBackend* OsWindows()
    {
        String why;
        TWindowBackend* backend = OsWindowBackend(&why);
        if (!backend)
            throw EInvalidOperation(u"cannot show the dialog: " + why +
                                    u" (give --input SCRIPT to run it headless)");
        return backend;
    }

    const std::vector<String>& Reports() const { return FReports; }

private:
    TWindowBackend* FWindows;
    std::vector<String> FReports;
};

Json ValuesJson(const TValues& values)
{
    Json j = Json::MakeObject();
    for (const auto& [name, value] : values)
        j.Set(name, value);
    return j;
}

String ValuesText(const char16_t* heading, const TValues& values)
{
    String text = heading + String(u":\n");
    for (const auto& [name, value] : values)
        text += u"  " + name + u" = " + value + u"\n";
    return text;
}

} // namespace

int InspectCommand(const String& package, const String& className, const TOptions& options)
{
    TDesignSession session(package);
    TComponent* component = session.Drop(session.RegisteredClass(className));
    const auto rows = InspectSelection({component}, session.Designer());
    if (options.Json) {
        Json j = Json::Object{{u"name", component->GetName()},
                              {u"class", component->ClassName()},
                              {u"properties", InspectorJson(rows)}};
        WriteOut(j.Dump() + u"\n");
    } else {
        WriteOut(Title(component) + u"\n" + InspectorTable(rows));
    }
    return 0;
}

int EditCommand(const String& package, const String& className, const String& property,
                const TOptions& options)
{
    // Without a script a person must answer the dialog. The backend returned is not kept, as
    // TUserInput asks for it again later.
    if (options.Input.empty())
        TUserInput::OsWindows(); // says so before anything loads
    const bool withForm = !options.Form.empty();
    // What ReadFormFile puts here goes back to WriteFormFile with the new text, so it must stay
    // unchanged in between.
    std::string read;
    const TTextFormFile file =
        withForm ? ReadFormFile(options.Form, options.CodePage, &read) : TTextFormFile{};
    // A file that cannot be written back is refused before the user's work in the dialog.
    if (withForm)
        CheckFormFileWritable(options.Form);
    const TFormObject& stored = file.Form;
    TDesignSession session(package);
    TComponent* component = session.Drop(session.RegisteredClass(className));
    if (withForm)
        LoadComponent(component, stored, options.Form);
    // Taken from the component after loading, not from the file, so that the later comparison
    // shows what the editor changed and not how the file differs from the component's own form.
    const TFormObject formBefore = withForm ? FormOf(component) : TFormObject{};

    auto rows = InspectSelection({component}, session.Designer());
    // Refers into rows, which must therefore stay alive and unchanged until the last use of row in
    // the output.
    TInspectorRow& row = DialogRow(rows, component, property);
    const TValues before = SubPropertyValues(row);
    const String editor = row.Editor->ClassName();
    std::vector<TSetterCall> calls;
    std::vector<String> reports;
    const int modificationsBefore = session.Modifications();
    {
        // Both objects live just for the editor's run, and their results are copied out before
        // they go. If the editor raises, both are still destroyed, the input first, and the form
        // file is not written.
        TPropertyWriteRecorder recorder;
        TUserInput input(options.Input);
        row.Editor->Edit();
        calls = recorder.Calls();
        reports = input.Reports();
    }
    const TValues after = CurrentValues(session, component, property);
    // Counts are compared because the session may have modifications from before the edit: 1
    // before and 2 now means yes, 1 and 1 means no.
    const bool designerTold = session.Modifications() > modificationsBefore;

    bool written = false;
    if (withForm) {
        const TFormObject formAfter = FormOf(component);
        // An edit that leaves the form as it was does not write the file. This runs before the
        // output, so a failed write ends in an error and no result is printed.
        if (formAfter != formBefore) {
            WriteFormFile(options.Form, UpdatedFormText(file, formBefore, formAfter), &read);
            written = true;
        }
    }

    if (options.Json) {
        Json setterCalls = Json::MakeArray();
        for (const auto& c : calls)
            setterCalls.Push(Json::Object{{u"setter", c.Setter}, {u"value", c.Value}});
        Json reportList = Json::MakeArray();
        for (const auto& r : reports)
            reportList.Push(r);
        Json j = Json::Object{{u"name", component->GetName()},
                              {u"class", component->ClassName()},
                              {u"property", row.Name},
                              {u"editor", editor},
                              {u"before", ValuesJson(before)},
                              {u"after", ValuesJson(after)},
                              {u"setterCalls", setterCalls},
                              {u"reports", reportList},
                              {u"designerModified", designerTold}};
        if (withForm)
            j.Set(u"formWritten", written);
        WriteOut(j.Dump() + u"\n");
        return 0;
    }
    String text = Title(component) + u", property " + row.Name + u", editor " + editor + u"\n";
    text += ValuesText(u"Before", before);
    text += u"Setter calls:" + String(calls.empty() ? u" none" : u"") + u"\n";
    for (const auto& c : calls)
        text += u"  " + c.Setter + u"(" + c.Value + u")\n";
    for (const auto& r : reports)
        text += u"Report: " + r + u"\n";
    text += ValuesText(u"After", after);
    text += String(u"Designer told of a change: ") + (designerTold ? u"yes" : u"no") + u"\n";
    if (withForm)
        text += u"Form file " + options.Form + (written ? u" written" : u" unchanged") + u"\n";
    WriteOut(text);
    return 0;
}
