/*
 * Notes the state of a form and then passes it to the headless backend. RunModal fills View from
 * the form's named controls and plants a sentinel before it delegates, so View holds the values
 * from before the script ran. A second call overwrites View and SentinelFreed, while Shows and
 * Reports go on growing.
 */
#include "ObservingBackend.hpp"

#include "ExtCtrls.hpp"
#include "StdCtrls.hpp"

#include <stdexcept>

namespace {

// Owned by the dialog: its destructor runs when the dialog frees what it owns.
class TSentinel : public TComponent
{
public:
    TSentinel(TComponent* owner, bool& freed) : TComponent(owner), FFreed(freed) {}
    ~TSentinel() override { FFreed = true; }

private:
    // Bound to the backend's SentinelFreed, so the backend must outlive the form.
    bool& FFreed;
};

template <class T> T& Control(TForm& form, const char16_t* name)
{
    auto* control = dynamic_cast<T*>(form.FindComponent(name));
    // The cast gives null for a missing name and for a control of another type, so both end in
    // this error.
    if (!control)
        throw std::logic_error("the dialog has no control " + UTF8Encode(name));
    return *control;
}

} // namespace

void TObservingBackend::RunModal(TForm& form)
{
    ++Shows;
    View.ClassName = UTF8Encode(form.ClassName());
    View.OwnedByApplication = form.GetOwner() == Application;
    View.FillMode = UTF8Encode(Control<TComboBox>(form, u"CBFillMode").GetText());
    View.IncludePath = Control<TCheckBox>(form, u"CBIncldPath").GetChecked();
    View.Name = UTF8Encode(Control<TEdit>(form, u"EdName").GetText());
    View.Dimensions = UTF8Encode(Control<TLabel>(form, u"LblDims").GetCaption());
    TPicture* preview = Control<TImage>(form, u"Image1").GetPicture();
    View.PreviewWidth = preview->GetWidth();
    View.PreviewHeight = preview->GetHeight();
    SentinelFreed = false;
    // Not a leak: the form owns it.
    new TSentinel(&form, SentinelFreed);
    HeadlessBackend().RunModal(form);
}

bool TObservingBackend::ExecuteOpenDialog(TOpenDialog& dialog)
{
    return HeadlessBackend().ExecuteOpenDialog(dialog);
}

void TObservingBackend::ShowException(const Exception& e)
{
    Reports.push_back(UTF8Encode(e.Message));
}
