// Message dialogs and the save-file dialog: the window backend's, where it has the OS's windows,
// otherwise the answer of a user who cannot be asked.
#include "Dialogs.hpp"
#include "Forms.hpp"
#include "WindowBackend.hpp"

#include <algorithm>
#include <cstdio>

PUBLISHED_TABLE(TSaveDialog)

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

TSaveDialog::~TSaveDialog() = default;

bool TSaveDialog::Execute()
{
    String name = GetFileName();
    if (!WindowBackend().ExecuteSaveDialog(GetFilter(), GetDefaultExt(), name))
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
    int result = mrNone;
    if (WindowBackend().MessageDialog(Msg, DlgType, has(mbYes), has(mbCancel), result))
        return result;
    std::fprintf(stderr, "%s\n", UTF8Encode(Msg).c_str());
    if (has(mbCancel))
        return mrCancel;
    return buttons.empty() || buttons.front() == mbOK ? mrOk : buttons.front() == mbYes ? mrYes : mrNo;
}
