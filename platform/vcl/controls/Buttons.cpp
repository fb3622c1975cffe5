// Speed buttons.
#include "Buttons.hpp"

#include "ControlLines.hpp"

// Draws a button on a canvas it is given and turns mouse presses into clicks. The mouse handlers
// share two flags, one for a press in progress and one for the mouse being over the button during
// it. Paint reads only the second, so each change of it is followed by Invalidate. Moves and
// releases that follow no left press are ignored.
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
    // Assign fills the button's own bitmap, so the pointer from GetGlyph stays the same; null
    // leaves the glyph as it is.
    if (value)
        FGlyph->Assign(*value);
    Invalidate();
}

namespace {
constexpr int GlyphSpacing = 4; // between glyph and caption

// Light on the top and left, dark on the bottom and right, one pixel wide.
void Edge(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    Line(canvas, topLeft, r.Left, r.Bottom - 1, r.Left, r.Top);
    Line(canvas, topLeft, r.Left, r.Top, r.Right - 1, r.Top);
    Line(canvas, bottomRight, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
    // A line leaves out its end pixel, hence Left - 1. The bottom-left corner, first drawn in the
    // top-left colour, thus ends in the bottom-right one.
    Line(canvas, bottomRight, r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1);
}
} // namespace

void TSpeedButton::Paint(TCanvas& canvas)
{
    const TRect r = GetClientRect();
    canvas.Brush()->Color = clBtnFace;
    canvas.FillRect(r);
    const TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    if (FPressed) {
        Edge(canvas, r, cl3DDkShadow, clBtnHighlight);
        Edge(canvas, inner, clBtnShadow, cl3DLight);
    } else {
        Edge(canvas, r, clBtnHighlight, cl3DDkShadow);
        Edge(canvas, inner, cl3DLight, clBtnShadow);
    }

    canvas.Font()->Assign(*GetFont());
    const String& caption = GetCaption();
    const TSize text = caption.empty() ? TSize{} : canvas.TextExtent(caption);
    const int glyphWidth = FGlyph->GetWidth();
    // The gap counts only between two things, so a glyph or a caption alone is centred exactly.
    const int spacing = glyphWidth > 0 && text.cx > 0 ? GlyphSpacing : 0;
    const int offset = FPressed ? 1 : 0;
    // In a button 100 wide, a glyph of 16 and a caption of 40 take 60 with the gap: the glyph
    // starts at 20, the caption at 40. Pressed, both move by one pixel right and down.
    int x = (r.Width() - (glyphWidth + spacing + text.cx)) / 2 + offset;
    if (!FGlyph->GetEmpty()) {
        canvas.Draw(x, (r.Height() - FGlyph->GetHeight()) / 2 + offset, *FGlyph,
                    FGlyph->GetTransparentColor());
        x += glyphWidth + spacing;
    }
    if (!caption.empty())
        canvas.TextRect(inner, x, (r.Height() - text.cy) / 2 + offset, caption);
}

void TSpeedButton::MouseDown(TMouseButton button, int /*x*/, int /*y*/)
{
    if (button != mbLeft || !GetEnabled())
        return;
    FTracking = true;
    FPressed = true;
    Invalidate();
}

void TSpeedButton::MouseMove(int x, int y)
{
    if (!FTracking)
        return;
    const bool inside = GetClientRect().Contains({x, y});
    if (inside != FPressed) {
        FPressed = inside;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, int x, int y)
{
    if (button != mbLeft || !FTracking)
        return;
    // Both flags are reset before Click, which comes last because it runs the OnClick handler: the
    // handler finds the button raised, and no member is used after it.
    FTracking = false;
    FPressed = false;
    Invalidate();
    if (GetClientRect().Contains({x, y}))
        Click();
}
