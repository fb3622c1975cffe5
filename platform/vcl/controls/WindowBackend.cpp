// The choice of window backend.
#include "WindowBackend.hpp"

#include "Controls.hpp"

namespace {
// Not owned; null stands for the headless backend.
TWindowBackend* Installed = nullptr;
}

TWindowBackend::~TWindowBackend() = default;

void TWindowBackend::ShowForm(TForm& /*form*/) {}

void TWindowBackend::HideForm(TForm& /*form*/) {}

bool TWindowBackend::MessageDialog(const String& /*text*/, TMsgDlgType /*type*/, bool /*yesNo*/,
                                   bool /*cancel*/, int& /*result*/)
{
    // Makes MessageDlg print the text to stderr and choose the answer itself; the result is left
    // untouched.
    return false;
}

bool TWindowBackend::ExecuteSaveDialog(const String& /*filter*/, const String& /*defaultExt*/,
                                       String& /*fileName*/)
{
    // TSaveDialog::Execute then returns false and keeps its file name.
    return false;
}

TShiftState TWindowBackend::ShiftState() const
{
    return {};
}

String TWindowBackend::ClipboardText()
{
    return FClipboard;
}

void TWindowBackend::SetClipboardText(const String& text)
{
    FClipboard = text;
}

TShiftState GetShiftState()
{
    return WindowBackend().ShiftState();
}

TWindowBackend& WindowBackend()
{
    // Looked up on each call, so a newly installed backend serves the next one.
    return Installed ? *Installed : HeadlessBackend();
}

void SetWindowBackend(TWindowBackend* backend)
{
    // The previous backend is not deleted.
    Installed = backend;
}
