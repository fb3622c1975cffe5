/*
 * Builds a form from text and lets tests drive it with an input script. The fixture's constructor
 * turns FormText into binary form data and reads it into Form, which ties the controls to the
 * published fields and the OnClick names to the published methods. The handlers leave their traces
 * in the modal result, Ticks and Opened, or raise the exception that Failure selects. Reported
 * exceptions arrive in Reports through a sink, which the destructor must remove together with the
 * script, as both are set outside the fixture.
 */
#include "TestForm.hpp"

#include "FormStreams.hpp"

#include <stdexcept>

// The strings have to match the names in FormText, since reading binds by them. The control Hidden
// has no field here and can be reached only by its name.
PUBLISHED_TABLE(TTestForm,
                Fields{Field(u"OK", &TTestForm::OK), Field(u"Fail", &TTestForm::Fail),
                       Field(u"Open", &TTestForm::Open), Field(u"Tick", &TTestForm::Tick),
                       Field(u"Entry", &TTestForm::Entry), Field(u"Mode", &TTestForm::Mode),
                       Field(u"Fixed", &TTestForm::Fixed)},
                Methods{Method<&TTestForm::OKClick>(u"OKClick"), Method<&TTestForm::FailClick>(u"FailClick"),
                        Method<&TTestForm::OpenClick>(u"OpenClick"),
                        Method<&TTestForm::TickClick>(u"TickClick")})

void TTestForm::OKClick(TObject*)
{
    Close();
    // Set after Close so that mrOk is the last result written, whatever Close itself stores in a
    // modal form.
    SetModalResult(mrOk);
}

void TTestForm::FailClick(TObject*)
{
    switch (Failure) {
    case TFailure::Graphic:
        throw EInvalidGraphic(u"bad picture");
    case TFailure::Abort:
        throw EAbort(u"quietly");
    case TFailure::Foreign:
        throw std::runtime_error("not the platform's");
    }
}

void TTestForm::OpenClick(TObject*)
{
    // Application is the owner, yet the unique_ptr frees the dialog at the end of the handler, so
    // dialogs do not pile up there.
    const auto dialog = std::make_unique<TOpenDialog>(Application);
    Opened.push_back(dialog->Execute() ? dialog->GetFileName() : String(u"(cancelled)"));
}

void TTestForm::TickClick(TObject*)
{
    ++Ticks;
}

namespace {
const char* const FormText = R"(object TestForm: TTestForm
  Caption = 'Test'
  object OK: TSpeedButton
    Caption = 'OK'
    OnClick = OKClick
  end
  object Fail: TSpeedButton
    OnClick = FailClick
  end
  object Open: TSpeedButton
    OnClick = OpenClick
  end
  object Tick: TCheckBox
    TabOrder = 0
    OnClick = TickClick
  end
  object Entry: TEdit
    TabOrder = 1
    Text = 'Entry'
  end
  object Mode: TComboBox
    TabOrder = 2
    Items.Strings = (
      'bfSimple'
      'bfStretch'
      'bf Tile')
  end
  object Fixed: TComboBox
    Style = csDropDownList
    TabOrder = 3
  end
  object Hidden: TSpeedButton
    Visible = False
  end
end
)";
} // namespace

HeadlessTest::HeadlessTest()
{
    // The form was made without looking for a resource, so its controls exist only from here on.
    ReadRootComponent(&Form, ObjectTextToBinary(FormText));
    HeadlessInput::SetReportSink([this](const String& line) { Reports.push_back(line); });
}

HeadlessTest::~HeadlessTest()
{
    // The sink holds a pointer to this fixture and must go before the fixture does.
    HeadlessInput::SetReportSink(nullptr);
    HeadlessInput::Clear();
}

std::string HeadlessTest::ScriptError(const String& script)
{
    try {
        // Loading is inside the `try` as well as running, since either may raise the script error.
        // Other exceptions pass through to the test.
        HeadlessInput::Load(script);
        Form.ShowModal();
    } catch (const EInputScriptError& e) {
        return UTF8Encode(e.Message);
    }
    return std::string();
}
