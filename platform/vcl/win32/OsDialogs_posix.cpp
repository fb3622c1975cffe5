// The native build has no OS windows, so these are never asked for.
#include "OsDialogs.hpp"

#include "Controls.hpp"

int OsMessageDialog(const String& /*text*/, TMsgDlgType /*type*/, bool /*yesNo*/, bool cancel)
{
    return cancel ? mrCancel : mrOk;
}

bool OsSaveFileDialog(const String& /*filter*/, const String& /*defaultExt*/, String& /*fileName*/)
{
    return false;
}
