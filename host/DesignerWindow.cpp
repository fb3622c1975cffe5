/*
 * Builds the designer's main window and keeps its parts in step with one designed form. A new
 * selection on the surface is shown by the inspector, a value changed in the inspector repaints
 * the surface, and a change reported by the form repaints both; each of these paths also refreshes
 * the caption. Saving and closing first commit text still being typed in the inspector, so that
 * the form holds it before it is written or asked about.
 */
#include "DesignerWindow.hpp"

#include "Dialogs.hpp"

// FSurface is built from *FPalette, so FPalette must be initialised first; C++ follows the order
// of declaration in the class, not this list.
TDesignerWindow::TDesignerWindow(std::vector<TPaletteTab> palette, TDesignedForm& form)
    : TForm(nullptr, 0), FForm(form), FSaveButton(new TSpeedButton(this)),
      FPalette(new TPaletteBar(this, std::move(palette))), FInspector(new TInspectorGrid(this, form)),
      FSurface(new TDesignSurface(this, form, *FPalette))
{
    SetName(u"Designer");
    SetPosition(poScreenCenter);
    // The outer size holds the client area and the frame the OS draws around it.
    SetBounds(0, 0, ClientWidth + 16, ClientHeight + 39);

    FSaveButton->SetName(u"SaveButton");
    FSaveButton->SetCaption(u"Save");
    FSaveButton->SetBounds(Gap, Gap + TPaletteBar::TabHeight, SaveButtonWidth, TPaletteBar::ButtonSize);
    FSaveButton->SetOnClick({this, SaveClicked});
    FSaveButton->SetParent(this);

    const int paletteLeft = 2 * Gap + SaveButtonWidth;
    FPalette->SetName(u"Palette");
    FPalette->SetBounds(paletteLeft, Gap, ClientWidth - paletteLeft - Gap, TPaletteBar::Height);
    FPalette->SetParent(this);

    const int top = 2 * Gap + TPaletteBar::Height;
    FInspector->SetName(u"Inspector");
    FInspector->SetBounds(Gap, top, InspectorWidth, ClientHeight - top - Gap);
    FInspector->SetParent(this);

    const int surfaceLeft = 2 * Gap + InspectorWidth;
    FSurface->SetName(u"Surface");
    FSurface->SetBounds(surfaceLeft, top, ClientWidth - surfaceLeft - Gap, ClientHeight - top - Gap);
    FSurface->SetParent(this);

    FSurface->OnSelect = [this] { SelectionChanged(); };
    FInspector->OnValueChanged = [this] {
        FSurface->Invalidate();
        UpdateCaption();
    };
    FForm.OnChange = [this] { FormChanged(); };
    // The surface was built before OnSelect was attached, so its starting selection is passed on
    // by hand.
    FInspector->Select(FSurface->Selection());
    UpdateCaption();
}

TDesignerWindow::~TDesignerWindow()
{
    // The form is only referenced and can outlive the window, while its handler captures this. The
    // form must still exist here.
    FForm.OnChange = nullptr;
}

void TDesignerWindow::FormChanged()
{
    // An editor reports while it works: its rows are read again once it has returned.
    FSurface->Invalidate();
    FInspector->Invalidate();
    UpdateCaption();
}

void TDesignerWindow::SelectionChanged()
{
    FInspector->Select(FSurface->Selection());
    UpdateCaption();
}

void TDesignerWindow::UpdateCaption()
{
    // A form without a file shows its root's name; a modified forms/Main.dfm gives the prefix
    // followed by " - Main.dfm *".
    const String& file = FForm.FileName();
    String caption =
        String(CaptionPrefix) + u" - " + (file.empty() ? FForm.Root()->GetName() : ExtractFileName(file));
    if (FForm.IsModified())
        caption += u" *";
    if (caption != GetCaption())
        SetCaption(caption);
}

// False means that the dialog was cancelled, or that writing failed and the user has been told.
bool TDesignerWindow::Save()
{
    FInspector->CommitTyped();
    String path = FForm.FileName();
    if (path.empty()) {
        TSaveDialog dialog(nullptr);
        dialog.SetFilter(u"Form files (*.dfm)|*.dfm");
        dialog.SetDefaultExt(u"dfm");
        dialog.SetFileName(FForm.Root()->GetName() + u".dfm");
        if (!dialog.Execute())
            return false;
        path = dialog.GetFileName();
    }
    try {
        FForm.Save(path);
    } catch (const Exception& e) {
        MessageDlg(e.Message, mtError, {mbOK});
        return false;
    }
    UpdateCaption();
    return true;
}

bool TDesignerWindow::CloseQuery()
{
    FInspector->CommitTyped();
    const String name = FForm.FileName().empty() ? FForm.Root()->GetName() : FForm.FileName();
    // The name is captured by reference, so the question must be asked before QueryClose returns.
    // An answer other than Yes or No counts as Cancel.
    return FForm.QueryClose(
        [&name] {
            switch (MessageDlg(u"Save changes to " + name + u"?", mtConfirmation, {mbYes, mbNo, mbCancel})) {
            case mrYes:
                return TDesignedForm::TSaveAnswer::Save;
            case mrNo:
                return TDesignedForm::TSaveAnswer::Discard;
            default:
                return TDesignedForm::TSaveAnswer::Cancel;
            }
        },
        [this] { return Save(); });
}

void TDesignerWindow::ReturnPressed()
{
    FInspector->CommitTyped();
}

void TDesignerWindow::SaveClicked(TObject* self, TObject* /*sender*/)
{
    // The result is dropped because Save shows its own error message.
    static_cast<TDesignerWindow*>(self)->Save();
}
