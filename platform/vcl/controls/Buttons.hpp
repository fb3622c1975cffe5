// Speed buttons: buttons without a window of their own, with a caption and a glyph.
#pragma once

#include "Controls.hpp"

class VCL_API TSpeedButton : public TGraphicControl
{
    PUBLISHED_CLASS(TSpeedButton, TGraphicControl);

public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    using TControl::GetCaption;
    using TControl::GetFont;
    using TControl::GetOnClick;
    using TControl::GetParentFont;
    using TControl::SetCaption;
    using TControl::SetFont;
    using TControl::SetOnClick;
    using TControl::SetParentFont;

    // The picture beside the caption; its bottom-left pixel's colour is shown as transparent.
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* value);

    // Raised, or pressed while the mouse button that went down on it is down over it; the glyph
    // beside the caption, the two centred together.
    void Paint(TCanvas& canvas) override;
    // A click is a press and a release inside the button.
    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(TMouseButton button, int x, int y) override;
    bool IsPressed() const { return FPressed; }

private:
    std::unique_ptr<TBitmap> FGlyph;
    bool FTracking = false; // the left button went down on the button and is still down
    bool FPressed = false;  // tracking, and the mouse is over the button
};
