// Speed buttons.
#include "Buttons.hpp"

// Publishes the speed button's properties by name through its getters and setters, with 1 as the
// default of ParentFont. The button owns its glyph bitmap from construction on.
PUBLISHED_TABLE(TSpeedButton, Fields{}, Methods{},
                Properties{Property(u"Caption", &TSpeedButton::GetCaption, &TSpeedButton::SetCaption),
                           Property(u"Font", &TSpeedButton::GetFont, &TSpeedButton::SetFont),
                           Property(u"Glyph", &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph),
                           WithDefault(Property(u"ParentFont", &TSpeedButton::GetParentFont,
                                                &TSpeedButton::SetParentFont),
                                       1),
                           Property(u"OnClick", &TSpeedButton::GetOnClick, &TSpeedButton::SetOnClick)})

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(TBitmap* value)
{
    // Copies the picture into the button's own bitmap, so the caller keeps value; null leaves the
    // glyph unchanged.
    if (value)
        FGlyph->Assign(*value);
}
