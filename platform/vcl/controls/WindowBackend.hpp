// Window backends: the controls keep their state in their objects; a backend shows them, runs the
// modal loop and the common dialogs, and turns the user's actions into changes of that state and
// calls of the controls' handlers.
#pragma once

#include "SysUtils.hpp"
#include "VclApi.hpp"

#include <cstdint>

class TForm;
class TOpenDialog;
class TShiftState;
enum TMsgDlgType : std::uint8_t;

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
    // The OS's message box where the backend has the OS's windows: Yes/No (with Cancel when
    // `cancel`) when `yesNo`, otherwise OK (with Cancel); true, with the modal result in `result`.
    // A backend without windows has none (false) and MessageDlg answers as a user who cannot be asked.
    virtual bool MessageDialog(const String& text, TMsgDlgType type, bool yesNo, bool cancel, int& result);
    // The OS's save-file dialog where the backend has one: true, with the chosen name in `fileName`
    // (which proposes one on the way in); false when the user cancelled, or in a backend without one.
    virtual bool ExecuteSaveDialog(const String& filter, const String& defaultExt, String& fileName);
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
