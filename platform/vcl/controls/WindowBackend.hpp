// Window backends: the controls keep their state in their objects; a backend shows them, runs the
// modal loop and the common dialogs, and turns the user's actions into changes of that state and
// calls of the controls' handlers.
#pragma once

#include "SysUtils.hpp"
#include "VclApi.hpp"

class TForm;
class TOpenDialog;
class TShiftState;

class VCL_API TWindowBackend : private TUncopyable
{
public:
    virtual ~TWindowBackend();

    // Shows the form and runs its modal loop until the form's ModalResult is not mrNone. An
    // exception that leaves a handler goes to Application->HandleException and the loop goes on.
    virtual void RunModal(TForm& form) = 0;
    // The open-file dialog: true, with the dialog's FileName set, when the user chose a file;
    // false when the user cancelled.
    virtual bool ExecuteOpenDialog(TOpenDialog& dialog) = 0;
    // Tells the user of an exception that left an event handler.
    virtual void ShowException(const Exception& e) = 0;
    // A form shown and hidden without a modal loop of its own; nothing in a backend without windows.
    virtual void ShowForm(TForm& form);
    virtual void HideForm(TForm& form);
    // The modifier keys held now; none in a backend without a keyboard.
    virtual TShiftState ShiftState() const;
    // The clipboard's text (empty when it holds none), and replacing what it holds by a text. A
    // backend without the OS's clipboard keeps one of its own.
    virtual String ClipboardText();
    virtual void SetClipboardText(const String& text);

private:
    String FClipboard;
};

// The backend in use: the headless one unless another is installed.
VCL_API TWindowBackend& WindowBackend();
// Installs a backend, which the caller keeps alive while it is installed; nullptr goes back to the
// headless backend.
VCL_API void SetWindowBackend(TWindowBackend* backend);
// The backend without windows (HeadlessInput.hpp).
VCL_API TWindowBackend& HeadlessBackend();
// The backend with the OS's own windows (Win32Controls.hpp), or nullptr where there is none: in a
// build without OS windows, or with no display to show them on; why then says so in a few words.
VCL_API TWindowBackend* OsWindowBackend(String* why = nullptr);
