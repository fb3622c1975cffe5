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

private:
    std::unique_ptr<TBitmap> FGlyph;
};
