// bplhost design: the designer as one window on the OS's windows.
#include "DesignPalette.hpp"
#include "DesignSession.hpp"
#include "DesignedForm.hpp"
#include "DesignerCommands.hpp"
#include "DesignerWindow.hpp"
#include "WindowBackend.hpp"

namespace {
// The OS's windows while the designer runs.
class TOsWindows
{
public:
    explicit TOsWindows(TWindowBackend* backend) { SetWindowBackend(backend); }
    ~TOsWindows() { SetWindowBackend(nullptr); }
    TOsWindows(const TOsWindows&) = delete;
    TOsWindows& operator=(const TOsWindows&) = delete;
};
} // namespace

int DesignCommand(const String& package, const TOptions& options)
{
    String why;
    TWindowBackend* windows = OsWindowBackend(&why);
    if (!windows)
        throw EInvalidOperation(u"cannot show the designer: " + why);
    // What fails before the window is up goes to standard error.
    TDesignSession session(package);
    TDesignedForm form;
    if (!options.Form.empty())
        form.Load(options.Form);
    TOsWindows shown(windows);
    TDesignerWindow window(DesignPalette(session.Palette()), form);
    window.ShowModal();
    return 0;
}
