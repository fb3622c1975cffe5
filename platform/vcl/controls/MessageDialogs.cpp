// Message dialogs and the save-file dialog: the OS's where its windows are in use, otherwise the
// answer of a user who cannot be asked.
#include "Dialogs.hpp"
#include "Forms.hpp"
#include "OsDialogs.hpp"
#include "WindowBackend.hpp"

#include <algorithm>
#include <cstdio>

namespace {
// The OS's windows are in use when a backend other than the headless one is installed; the only
// other one is theirs.
bool OsWindowsInUse()
{
    return &WindowBackend() != &HeadlessBackend();
}
} // namespace

PUBLISHED_TABLE(TSaveDialog)

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

TSaveDialog::~TSaveDialog() = default;

bool TSaveDialog::Execute()
{
    if (!OsWindowsInUse())
        return false;
    String name = GetFileName();
    if (!OsSaveFileDialog(GetFilter(), GetDefaultExt(), name))
        return false;
    SetFileName(name);
    return true;
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, std::initializer_list<TMsgDlgBtn> Buttons)
{
    const std::vector<TMsgDlgBtn> buttons(Buttons);
    const auto has = [&buttons](TMsgDlgBtn b) {
        return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    if (OsWindowsInUse())
        return OsMessageDialog(Msg, DlgType, has(mbYes), has(mbCancel));
    std::fprintf(stderr, "%s\n", UTF8Encode(Msg).c_str());
    if (has(mbCancel))
        return mrCancel;
    return buttons.empty() || buttons.front() == mbOK ? mrOk : buttons.front() == mbYes ? mrYes : mrNo;
}
