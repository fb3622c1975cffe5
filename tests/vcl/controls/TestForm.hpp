// A small form for the tests of forms and of the headless backend, read from a text form.
#pragma once

#include "Buttons.hpp"
#include "Dialogs.hpp"
#include "Forms.hpp"
#include "HeadlessInput.hpp"
#include "StdCtrls.hpp"

#include <gtest/gtest.h>

#include <vector>

class TTestForm : public TForm
{
    PUBLISHED_CLASS(TTestForm, TForm);

public:
    using TForm::TForm;

    // Bound by name from the form text, one line per kind of control.
    TSpeedButton *OK = nullptr, *Fail = nullptr, *Open = nullptr;
    TCheckBox* Tick = nullptr;
    TEdit* Entry = nullptr;
    TComboBox *Mode = nullptr, *Fixed = nullptr;

    void OKClick(TObject* Sender);
    // Raises what Failure says: an EInvalidGraphic, an EAbort, or a std::runtime_error.
    void FailClick(TObject* Sender);
    // Runs an open-file dialog and keeps what it returned.
    void OpenClick(TObject* Sender);
    void TickClick(TObject* Sender);

    enum class TFailure
    {
        Graphic,
        Abort,
        Foreign
    } Failure = TFailure::Graphic;
    int Ticks = 0;
    std::vector<String> Opened; // the chosen names, "(cancelled)" for a cancel
};

// A form read from the text form in TestForm.cpp; the report sink and the script are reset around
// each test.
struct HeadlessTest : ::testing::Test
{
    HeadlessTest();
    ~HeadlessTest() override;

    // The message of the EInputScriptError that loading and running the script raises, or "".
    std::string ScriptError(const String& script);

    TTestForm Form{nullptr, 0};
    std::vector<String> Reports;
};
