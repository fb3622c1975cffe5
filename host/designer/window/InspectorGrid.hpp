// The Object Inspector's window: the selected component's name and class, then a line per property
// with its name and value; a property with sub-properties opens and closes on its box. The chosen
// line's value is edited in place: typed into an edit box, chosen from a drop-down where the editor
// has a value list, and with a "..." button that runs the editor's dialog where it has one.
#pragma once

#include "Buttons.hpp"
#include "Controls.hpp"
#include "InspectorView.hpp"
#include "StdCtrls.hpp"

#include <functional>

class TDesignedForm;

class TInspectorGrid final : public TWinControl
{
public:
    static constexpr int HeaderHeight = 22;
    static constexpr int RowHeight = 20;
    static constexpr int NameWidth = 120;
    static constexpr int Indent = 12;
    static constexpr int DialogButtonWidth = 20;

    TInspectorGrid(TComponent* owner, TDesignedForm& form);
    ~TInspectorGrid() override;

    void Select(TComponent* component);
    TInspectorView& View() { return FView; }
    // Reads the values again and puts the in-place editors where the chosen line is now.
    void Refresh();

    // The chosen line, or -1.
    int ChosenLine() const { return FChosen; }
    void ChooseLine(int line);
    TRect LineRect(int line) const;
    TRect ExpanderRect(int line) const;
    TRect ValueRect(int line) const;

    // Sets the typed text through the chosen line's editor when it differs from the value; an
    // error the editor raises is shown in a message box and the old value stays.
    void CommitTyped();
    // The in-place editors (visible while a line that they serve is chosen).
    TEdit& ValueEdit() { return *FEdit; }
    TComboBox& ValueCombo() { return *FCombo; }
    TSpeedButton& DialogButton() { return *FDialogButton; }

    // Runs after a value was set or a dialog ran.
    std::function<void()> OnValueChanged;

    // The line whose value is under the mouse: a value too long for its cell shows whole in a hint
    // below it; -1 for none.
    int HintLine() const { return FHintLine; }

    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;

private:
    void PlaceEditors();
    void PaintHint(TCanvas& canvas);
    // The chosen line's editor takes the keyboard, its text selected, so that typing replaces it.
    void FocusEditor();
    void SetLine(int line, const String& text);
    void RunDialog();
    static void ComboSelected(TObject* self, TObject* sender);
    static void DialogClicked(TObject* self, TObject* sender);

    TDesignedForm& FForm;
    TInspectorView FView;
    int FChosen = -1;
    int FHintLine = -1;
    TEdit* FEdit;
    TComboBox* FCombo;
    TSpeedButton* FDialogButton;
};
