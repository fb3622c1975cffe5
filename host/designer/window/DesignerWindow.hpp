// The designer as one window, which the user may size: the palette with a Save button above, the
// Object Inspector on the left under the list of the form's components (choosing one selects it),
// and the form on the right. Closing it with unsaved changes asks
// whether to save them.
#pragma once

#include "DesignSurface.hpp"
#include "DesignedForm.hpp"
#include "Forms.hpp"
#include "InspectorGrid.hpp"
#include "PaletteBar.hpp"

class TDesignerWindow final : public TForm
{
public:
    static constexpr int ClientWidth = 960;
    static constexpr int ClientHeight = 600;
    static constexpr int InspectorWidth = 280;
    static constexpr int Gap = 4;
    static constexpr int SaveButtonWidth = 64;
    static constexpr int ComponentListHeight = 24;

    // The window's caption begins with this.
    static constexpr const char16_t* CaptionPrefix = u"bplhost design";

    TDesignerWindow(std::vector<TPaletteTab> palette, TDesignedForm& form);
    ~TDesignerWindow() override;

    TPaletteBar& Palette() { return *FPalette; }
    TDesignSurface& Surface() { return *FSurface; }
    TInspectorGrid& Inspector() { return *FInspector; }
    TSpeedButton& SaveButton() { return *FSaveButton; }
    // "Form1: TForm", then "Dravon1: TDravon" and so on in the form's order.
    TComboBox& ComponentList() { return *FComponentList; }

    // Saves to the form's file, or to one the user names; false when nothing was written (the user
    // cancelled, or writing failed, which a message box says).
    bool Save();
    // With changes, asks whether to save them: Yes saves, No discards, Cancel stays open.
    bool CloseQuery() override;
    // Enter sets the value typed in the Object Inspector.
    void ReturnPressed() override;
    // The palette and the form follow the window's width, the Object Inspector and the form its
    // height.
    void Resize() override;

private:
    void FormChanged();
    void SelectionChanged();
    void UpdateCaption();
    void FillComponentList();
    static void SaveClicked(TObject* self, TObject* sender);
    static void ComponentChosen(TObject* self, TObject* sender);

    TDesignedForm& FForm;
    TSpeedButton* FSaveButton;
    TPaletteBar* FPalette;
    TComboBox* FComponentList;
    TInspectorGrid* FInspector;
    TDesignSurface* FSurface;
};
