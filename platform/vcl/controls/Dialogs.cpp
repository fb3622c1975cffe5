// The open-file dialog.
#include "Dialogs.hpp"

#include "WindowBackend.hpp"

// Holds the file name and filter of an open-file dialog and leaves showing it to the window
// backend, whose answer Execute returns.
PUBLISHED_TABLE(TOpenDialog, Fields{}, Methods{},
                Properties{Property(u"FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName),
                           Property(u"Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter)})

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    return WindowBackend().ExecuteOpenDialog(*this);
}
