// Common dialogs: the open-file dialog.
#pragma once

#include "Classes.hpp"
#include "VclApi.hpp"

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
