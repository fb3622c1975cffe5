/*
 * Drops one component of a registered class into a design session, then lists its properties as
 * the Object Inspector shows them or runs the editor of one property. An edit takes the property's
 * values before and after the editor, along with the setter calls and input reports made while it
 * ran. With a form file, the component is first filled from it, and the file is written back only
 * if the component's state differs afterwards. TUserInput sets up the source of the user's actions
 * for the length of one scope.
 */
#include "DesignerCommands.hpp"

#include "DesignSession.hpp"
#include "FormFile.hpp"
#include "HeadlessInput.hpp"
#include "ObjectInspector.hpp"
#include "SetterRecorder.hpp"
#include "WindowBackend.hpp"

#include <cstdio>

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

std::string Narrow(const String& s)
{
    return UTF8Encode(s);
}

std::string Title(const TComponent* component)
{
    return Narrow(component->GetName() + u": " + component->ClassName());
}

// The row of the property whose editor runs: it must be shown and have a dialog.
TInspectorRow& DialogRow(std::vector<TInspectorRow>& rows, const TComponent* component,
                         const std::string& property)
{
    // The result refers into `rows`, so the caller must keep that vector alive and unchanged while
    // using it.
    TInspectorRow* row = FindRow(rows, UTF8Decode(property));
    if (!row)
        throw EPropertyError(UTF8Decode("Class " + Narrow(component->ClassName()) + " has no property " +
                                        property + " in the Object Inspector"));
    if (!row->Attributes.Contains(paDialog))
        throw EPropertyError(UTF8Decode("Property " + Narrow(row->Name) + " of " +
                                        Narrow(component->ClassName()) + " has no dialog (its editor " +
                                        Narrow(row->Editor->ClassName()) + " does not give paDialog)"));
    return *row;
}

// Builds new rows rather than reusing the caller's, so the values are read from the component as
// it is now. They are returned by value, as the rows end with this call.
TValues CurrentValues(TDesignSession& session, TComponent* component, const std::string& property)
{
    auto rows = InspectSelection({component}, session.Designer());
    return SubPropertyValues(DialogRow(rows, component, property));
}

// Where the user's actions come from while the editor runs: the headless backend with the user's
// script (its reports collected), or, without a script, the OS's windows and a person.
class TUserInput
{
public:
    // OsWindows raises instead of returning null, so a null FWindows always means that a script is
    // in use.
    explicit TUserInput(const std::string& script) : FWindows(script.empty() ? OsWindows() : nullptr)
    {
        if (FWindows) {
            SetWindowBackend(FWindows);
            return;
        }
        HeadlessInput::LoadFromFile(UTF8Decode(script));
        // The sink captures this object's address, which is why the class cannot be copied and why
        // the destructor removes the sink before FReports goes away.
        HeadlessInput::SetReportSink([this](const String& line) { FReports.push_back(Narrow(line)); });
    }
    // Undoes only what the constructor set up for the chosen source, also when the editor throws.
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

    const std::vector<std::string>& Reports() const { return FReports; }

private:
    TWindowBackend* FWindows;
    std::vector<std::string> FReports;
};

Json ValuesJson(const TValues& values)
{
    Json j = Json::MakeObject();
    for (const auto& [name, value] : values)
        j.Set(name, value);
    return j;
}

void PrintValues(const char* heading, const TValues& values)
{
    std::printf("%s:\n", heading);
    for (const auto& [name, value] : values)
        std::printf("  %s = %s\n", name.c_str(), value.c_str());
}

} // namespace

// Goes through a real drop, so the component has the name and values it would have on a form.
int InspectCommand(const std::string& package, const std::string& className, const TOptions& options)
{
    TDesignSession session(package);
    TComponent* component = session.Drop(session.RegisteredClass(className));
    const auto rows = InspectSelection({component}, session.Designer());
    if (options.Json) {
        Json j = Json::Object{{"name", Narrow(component->GetName())},
                              {"class", Narrow(component->ClassName())},
                              {"properties", InspectorJson(rows)}};
        std::printf("%s\n", j.Dump().c_str());
    } else {
        std::printf("%s\n%s", Title(component).c_str(), InspectorTable(rows).c_str());
    }
    return 0;
}

int EditCommand(const std::string& package, const std::string& className, const std::string& property,
                const TOptions& options)
{
    if (options.Input.empty())
        TUserInput::OsWindows(); // says so before anything loads
    const bool withForm = !options.Form.empty();
    // Read before the session opens the package, so an unreadable form file fails early.
    const TFormObject stored = withForm ? ReadFormFile(options.Form) : TFormObject{};
    TDesignSession session(package);
    TComponent* component = session.Drop(session.RegisteredClass(className));
    if (withForm)
        LoadComponent(component, stored, options.Form);
    // Taken from the component after loading, not from the file, so a value that the writer would
    // put differently does not pass for an edit.
    const TFormObject formBefore = withForm ? FormOf(component) : TFormObject{};

    auto rows = InspectSelection({component}, session.Designer());
    TInspectorRow& row = DialogRow(rows, component, property);
    // Copied before Edit runs, as is the editor's class name, so the report does not depend on
    // what the editor does to the row.
    const TValues before = SubPropertyValues(row);
    const std::string editor = Narrow(row.Editor->ClassName());
    std::vector<TSetterCall> calls;
    std::vector<std::string> reports;
    {
        // Both objects live just around Edit, so only its calls and reports are collected. The
        // lists are copied out before the scope ends, as the recorder and the input go with it.
        TSetterRecorder recorder;
        TUserInput input(options.Input);
        row.Editor->Edit();
        calls = recorder.Calls();
        reports = input.Reports();
    }
    // Read once the recorder is gone, so fetching the values adds nothing to the setter calls.
    const TValues after = CurrentValues(session, component, property);

    bool written = false;
    if (withForm) {
        const TFormObject formAfter = FormOf(component);
        // An editor that was cancelled, or that set the same values again, leaves the file
        // untouched.
        if (formAfter != formBefore) {
            WriteFormFile(options.Form, formAfter);
            written = true;
        }
    }

    if (options.Json) {
        Json setterCalls = Json::MakeArray();
        for (const auto& c : calls)
            setterCalls.Push(Json::Object{{"setter", Narrow(c.Setter)}, {"value", Narrow(c.Value)}});
        Json reportList = Json::MakeArray();
        for (const auto& r : reports)
            reportList.Push(r);
        Json j =
            Json::Object{{"name", Narrow(component->GetName())}, {"class", Narrow(component->ClassName())},
                         {"property", Narrow(row.Name)},         {"editor", editor},
                         {"before", ValuesJson(before)},         {"after", ValuesJson(after)},
                         {"setterCalls", setterCalls},           {"reports", reportList}};
        // The key is there only when a form file was given, so its absence differs from false,
        // which means the form was unchanged.
        if (withForm)
            j.Set("formWritten", written);
        std::printf("%s\n", j.Dump().c_str());
        return 0;
    }
    std::printf("%s, property %s, editor %s\n", Title(component).c_str(), Narrow(row.Name).c_str(),
                editor.c_str());
    PrintValues("Before", before);
    // The heading is printed in any case; with no calls it reads "Setter calls: none".
    std::printf("Setter calls:%s\n", calls.empty() ? " none" : "");
    for (const auto& c : calls)
        std::printf("  %s(%s)\n", Narrow(c.Setter).c_str(), Narrow(c.Value).c_str());
    for (const auto& r : reports)
        std::printf("Report: %s\n", r.c_str());
    PrintValues("After", after);
    if (withForm)
        std::printf("Form file %s %s\n", options.Form.c_str(), written ? "written" : "unchanged");
    return 0;
}
