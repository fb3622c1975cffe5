/*
 * Builds the designer's window and keeps its parts in step through callbacks. Changes to the form
 * arrive by FForm.OnChange in FormChanged, new selections by the surface's OnSelect in
 * SelectionChanged, and both renew the component list and the caption. A choice in the list goes
 * the other way, into the surface's Select, and comes back by OnSelect. Text typed in the
 * inspector is committed before the surface edits and before saving or closing, so that it is not
 * left out.
 */
#include "DesignerWindow.hpp"

#include "Dialogs.hpp"

#include <algorithm>

// The surface is given *FPalette, so FPalette must stay declared before FSurface: members are
// initialised in the order of their declaration, not of this list.
TDesignerWindow::TDesignerWindow(std::vector<TPaletteTab> palette, TDesignedForm& form)
    : TForm(nullptr, 0), FForm(form), FSaveButton(new TSpeedButton(this)),
      FPalette(new TPaletteBar(this, std::move(palette))), FComponentList(new TComboBox(this)),
      FInspector(new TInspectorGrid(this, form)), FSurface(new TDesignSurface(this, form, *FPalette))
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

    FComponentList->SetName(u"ComponentList");
    FComponentList->SetStyle(csDropDownList);
    FComponentList->SetDropDownCount(16);
    FComponentList->SetOnSelect({this, ComponentChosen});
    FComponentList->SetParent(this);

    FInspector->SetName(u"Inspector");
    FInspector->SetParent(this);

    FSurface->SetName(u"Surface");
    FSurface->SetParent(this);
    ClientSizeChanged(ClientWidth, ClientHeight);

    // The callbacks are set only when all parts exist, since their handlers use several of them at
    // once. The first selection, list and caption are therefore filled in by hand below.
    FSurface->OnSelect = [this] { SelectionChanged(); };
    FSurface->OnBeforeEdit = [this] { FInspector->CommitTyped(); };
    FInspector->OnValueChanged = [this] {
        FSurface->Invalidate();
        UpdateCaption();
    };
    FForm.OnChange = [this] { FormChanged(); };
    FInspector->Select(FSurface->Selection());
    FillComponentList();
    UpdateCaption();
}

TDesignerWindow::~TDesignerWindow()
{
    // The callback captures this window, but the form is only referred to and may still change
    // when the window is gone.
    FForm.OnChange = nullptr;
}

void TDesignerWindow::Resize()
{
    // A narrower window is laid out as if 560 wide, which leaves the surface 268. At 960 the
    // surface starts at 288 and is 668 wide.
    const int width = std::max(GetClientWidth(), 2 * InspectorWidth);
    const int height = std::max(GetClientHeight(), 2 * TPaletteBar::Height);
    const int paletteLeft = 2 * Gap + SaveButtonWidth;
    FPalette->SetBounds(paletteLeft, Gap, width - paletteLeft - Gap, TPaletteBar::Height);
    const int top = 2 * Gap + TPaletteBar::Height;
    FComponentList->SetBounds(Gap, top, InspectorWidth, ComponentListHeight);
    const int inspectorTop = top + ComponentListHeight + Gap;
    FInspector->SetBounds(Gap, inspectorTop, InspectorWidth, height - inspectorTop - Gap);
    const int surfaceLeft = 2 * Gap + InspectorWidth;
    FSurface->SetBounds(surfaceLeft, top, width - surfaceLeft - Gap, height - top - Gap);
}

void TDesignerWindow::FormChanged()
{
    // An editor reports while it works: its rows are read again once it has returned.
    FSurface->UpdateRange();
    FSurface->Invalidate();
    FInspector->Invalidate();
    FillComponentList();
    UpdateCaption();
}

void TDesignerWindow::SelectionChanged()
{
    // Select first commits typed text to the component the inspector still shows, then moves on to
    // the new one.
    FInspector->Select(FSurface->Selection());
    FillComponentList();
    UpdateCaption();
}

void TDesignerWindow::FillComponentList()
{
    const auto title = [this](const TComponent* c) { return c->GetName() + u": " + FForm.ShownClassName(c); };
    TStrings* items = FComponentList->GetItems();
    items->Clear();
    items->Add(title(FForm.Root()));
    int chosen = 0;
    for (TComponent* c : FForm.Components()) {
        // The count before Add is the index the entry will get: the root has 0, the first
        // component 1.
        if (c == FSurface->Selection())
            chosen = items->Count();
        items->Add(title(c));
    }
    FComponentList->ItemsChanged();
    FComponentList->SetItemIndex(chosen);
}

void TDesignerWindow::ComponentChosen(TObject* self, TObject* /*sender*/)
{
    auto& window = *static_cast<TDesignerWindow*>(self);
    const int index = window.FComponentList->GetItemIndex();
    const auto components = window.FForm.Components();
    // Takes off the root's place in the list, so index 3 means components[2]. Index 0, or -1 for
    // no choice, gives null, which selects the root.
    window.FSurface->Select(index >= 1 && index <= static_cast<int>(components.size())
                                ? components[static_cast<std::size_t>(index - 1)]
                                : nullptr);
}

void TDesignerWindow::UpdateCaption()
{
    const String& file = FForm.FileName();
    String caption =
        String(CaptionPrefix) + u" - " + (file.empty() ? FForm.Root()->GetName() : ExtractFileName(file));
    if (FForm.IsModified())
        caption += u" *";
    if (caption != GetCaption())
        SetCaption(caption);
}

bool TDesignerWindow::Save()
{
    // Text still in an editor is not yet part of the form and would be missing from the file.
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
    // Committing can itself modify the form, so it must come before QueryClose looks for changes.
    FInspector->CommitTyped();
    const String name = FForm.FileName().empty() ? FForm.Root()->GetName() : FForm.FileName();
    return FForm.QueryClose(
        [&name] {
            switch (MessageDlg(u"Save changes to " + name + u"?", mtConfirmation, {mbYes, mbNo, mbCancel})) {
            case mrYes:
                return TDesignedForm::TSaveAnswer::Save;
            case mrNo:
                return TDesignedForm::TSaveAnswer::Discard;
            // Any other result, not just the Cancel button's, keeps the window open, so that
            // changes are discarded only on a clear No.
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
    static_cast<TDesignerWindow*>(self)->Save();
}
