// The form on the designer's screen: its components, each drawn as a frame with its name and class
// and, where it has one, its background picture as its fill mode says. A click with a palette button
// chosen drops a component of that class there; another click selects what lies under it.
#pragma once

#include "BackgroundPicture.hpp"
#include "Controls.hpp"
#include "DesignedForm.hpp"

#include <functional>

class TPaletteBar;

class TDesignSurface final : public TWinControl
{
public:
    // The face of a component without a picture, and the form's dots.
    static constexpr TColor FaceColor = clWhite;
    static constexpr int GridStep = 8;

    TDesignSurface(TComponent* owner, TDesignedForm& form, TPaletteBar& palette);
    ~TDesignSurface() override;

    // The selected component, or the form's root.
    TComponent* Selection() const { return FSelection; }
    void Select(TComponent* component);
    // Runs after the selection changed.
    std::function<void()> OnSelect;

    // Where the face of the component (inside its frame) lies on the surface.
    static TRect FaceRect(const TDesignRect& bounds);

    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, int x, int y) override;

private:
    void PaintComponent(TCanvas& canvas, TComponent* component);

    TDesignedForm& FForm;
    TPaletteBar& FPalette;
    TBackgroundPictures FPictures;
    TComponent* FSelection = nullptr;
};
