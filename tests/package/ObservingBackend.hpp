// A window backend for the editor tests: it notes what the dialog shows when it opens, puts a
// sentinel into the dialog's ownership to see it freed, and then lets the headless backend run the
// input script. Exceptions that leave handlers are collected instead of printed.
#pragma once

#include "Forms.hpp"
#include "WindowBackend.hpp"

#include <string>
#include <vector>

// What the dialog showed when it opened.
struct TDialogView
{
    std::string ClassName;
    bool OwnedByApplication = false;
    std::string FillMode;
    bool IncludePath = false;
    std::string Name;
    std::string Dimensions;
    int PreviewWidth = -1, PreviewHeight = -1;
};

class TObservingBackend : public TWindowBackend
{
public:
    void RunModal(TForm& form) override;
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;
    void ShowException(const Exception& e) override;

    int Shows = 0;
    TDialogView View;
    bool SentinelFreed = false;
    std::vector<std::string> Reports;
};
