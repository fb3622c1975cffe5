// The form on the designer's screen: its components, each drawn as a frame with its name and class
// and, where it has one, its background picture as its fill mode says. A click with a palette button
// chosen drops a component of that class there; otherwise the mouse and the keys edit the form as
// TFormEditor says, the selection framed with its grab handles. The form's own area is its Width x
// Height, edged; scroll bars reach what lies beyond the window.
#pragma once

#include "BackgroundPicture.hpp"
#include "Controls.hpp"
#include "DesignedForm.hpp"
#include "FormEditor.hpp"
#include "Forms.hpp"

#include <functional>

class TPaletteBar;

class TDesignSurface final : public TScrollingWinControl
{
public:
    // The face of a component without a picture, and the form's dots.
    static constexpr TColor FaceColor = clWhite;
    static constexpr int GridStep = 8;

    TDesignSurface(TComponent* owner, TDesignedForm& form, TPaletteBar& palette);
    ~TDesignSurface() override;

    // The component the Object Inspector shows: the first selected one, or the form's root.
    TComponent* Selection() const;
    void Select(TComponent* component);
    TFormEditor& Editor() { return FEditor; }
    // Runs after the selection changed, and after an undo or redo made the components anew.
    std::function<void()> OnSelect;
    // Runs before a click or a key changes anything, while every component is still there: what is
    // typed elsewhere is set first.
    std::function<void()> OnBeforeEdit;

    // The content's size: the form's Width x Height, or more where components lie beyond it, with
    // a margin; read again after each change.
    void UpdateRange();
    static constexpr int Margin = 16;

    // Where the face of the component (inside its frame) lies on the surface.
    static TRect FaceRect(const TDesignRect& bounds);

    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(TMouseButton button, int x, int y) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    bool WantsKeys() const override { return true; }

private:
    void PaintComponent(TCanvas& canvas, TComponent* component);
    // Tells of a new selection when it differs from `before` or the components were made anew.
    void SelectionMayHaveChanged(const std::vector<TComponent*>& before, bool rebuilt = false);

    TDesignedForm& FForm;
    TPaletteBar& FPalette;
    TBackgroundPictures FPictures;
    TFormEditor FEditor;
    bool FPressed = false;
};
