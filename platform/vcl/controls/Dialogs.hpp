// Common dialogs: the open-file and save-file dialogs, and message dialogs.
#pragma once

#include "Classes.hpp"
#include "VclApi.hpp"

#include <initializer_list>

// Asks the user for a file to open, through the window backend.
class VCL_API TOpenDialog : public TComponent
{
    PUBLISHED_CLASS(TOpenDialog, TComponent);

public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;

    // Pairs of description and pattern, separated by '|': "Bitmap Files|*.bmp".
    const String& GetFilter() const { return FFilter; }
    void SetFilter(const String& value) { FFilter = value; }
    // The name proposed before Execute; the chosen file's name after it returned true.
    const String& GetFileName() const { return FFileName; }
    void SetFileName(const String& value) { FFileName = value; }

    // Shows the dialog; true when the user chose a file, false when the user cancelled.
    bool Execute();

private:
    String FFilter;
    String FFileName;
};

// Asks the user for the name of a file to write: with the OS's windows the OS's save-file dialog,
// which asks before a file is replaced; without them the user cannot be asked and Execute is false.
class VCL_API TSaveDialog : public TOpenDialog
{
    PUBLISHED_CLASS(TSaveDialog, TOpenDialog);

public:
    explicit TSaveDialog(TComponent* owner);
    ~TSaveDialog() override;

    // Appended to a name typed without an extension ("dfm").
    const String& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const String& value) { FDefaultExt = value; }

    bool Execute();

private:
    String FDefaultExt;
};

enum TMsgDlgType : std::uint8_t
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

enum TMsgDlgBtn : std::uint8_t
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel
};

// Shows the message with the buttons (OK; OK and Cancel; Yes and No; Yes, No and Cancel) and
// returns the modal result of the one pressed: mrYes, mrNo, mrOk or mrCancel (also for the title
// bar's close where Cancel is offered). Without the OS's windows nobody can answer: the message
// goes to standard error and the answer is Cancel where offered, otherwise the first button's.
VCL_API int MessageDlg(const String& Msg, TMsgDlgType DlgType, std::initializer_list<TMsgDlgBtn> Buttons);
