// The picture box and the bevel.
#include "ExtCtrls.hpp"

#include "ControlLines.hpp"

#include "TypInfo.hpp"

// Paints a picture box and a bevel, neither of which has a window of its own. A change to the
// picture, or a call that sets the bevel's shape or style, ends in Invalidate, so that the control
// is shown anew. The bevel derives two colours from its style and draws its shape with them, as
// single lines or as outlines.
PUBLISHED_TABLE(TImage, Fields{}, Methods{},
                Properties{Property(u"Picture", &TImage::GetPicture, nullptr),
                           Property(u"OnClick", &TImage::GetOnClick, &TImage::SetOnClick)})

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>())
{
    // The Picture property has no setter: callers change the picture object in place, and this
    // event is how the control learns of it.
    FPicture->OnChange = {this, [](TObject* self, TObject*) { static_cast<TImage*>(self)->Invalidate(); }};
}

// Without a graphic, or with one that is not a TBitmap, the cast gives null and nothing is drawn.
void TImage::Paint(TCanvas& canvas)
{
    // At its own size from the top-left corner; the canvas cuts off what lies beyond the control.
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(FPicture->GetGraphic()))
        canvas.Draw(0, 0, *bitmap);
}

TImage::~TImage() = default;

DEFINE_ENUM_TYPE_INFO(TBevelShape, u"bsBox", u"bsFrame", u"bsTopLine", u"bsBottomLine", u"bsLeftLine",
                      u"bsRightLine", u"bsSpacer")
DEFINE_ENUM_TYPE_INFO(TBevelStyle, u"bsLowered", u"bsRaised")

PUBLISHED_TABLE(TBevel, Fields{}, Methods{},
                Properties{WithDefault(Property(u"Shape", &TBevel::GetShape, &TBevel::SetShape), bsBox),
                           WithDefault(Property(u"Style", &TBevel::GetStyle, &TBevel::SetStyle), bsLowered)})

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {}

void TBevel::SetShape(TBevelShape value)
{
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value)
{
    FStyle = value;
    Invalidate();
}

namespace {
void Outline(TCanvas& canvas, TColor color, const TRect& r)
{
    canvas.Brush()->Color = color;
    canvas.FrameRect(r);
}
} // namespace

void TBevel::Paint(TCanvas& canvas)
{
    const TColor outer = FStyle == bsRaised ? clBtnHighlight : clBtnShadow;
    const TColor inner = FStyle == bsRaised ? clBtnShadow : clBtnHighlight;
    const int w = GetWidth();
    const int h = GetHeight();
    switch (FShape) {
    case bsBox:
        Line(canvas, outer, 0, h - 1, 0, 0);
        Line(canvas, outer, 0, 0, w - 1, 0);
        Line(canvas, inner, w - 1, 0, w - 1, h - 1);
        // Runs to -1 because the end is excluded, so column 0 is covered and the bottom-left
        // corner takes the inner colour.
        Line(canvas, inner, w - 1, h - 1, -1, h - 1);
        break;
    case bsFrame:
        // Two outlines one pixel apart: a ridge when raised, a groove when lowered.
        Outline(canvas, inner, Rect(1, 1, w, h));
        // Drawn second, so the outer colour wins where the outlines cross: at 10 by 10 these are
        // the pixels (8, 1) and (1, 8).
        Outline(canvas, outer, Rect(0, 0, w - 1, h - 1));
        break;
    case bsTopLine:
        Line(canvas, outer, 0, 0, w, 0);
        Line(canvas, inner, 0, 1, w, 1);
        break;
    case bsBottomLine:
        // The pair fills the last two rows: with a height of 20, rows 18 and 19.
        Line(canvas, outer, 0, h - 2, w, h - 2);
        Line(canvas, inner, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        Line(canvas, outer, 0, 0, 0, h);
        Line(canvas, inner, 1, 0, 1, h);
        break;
    case bsRightLine:
        Line(canvas, outer, w - 2, 0, w - 2, h);
        Line(canvas, inner, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}

TBevel::~TBevel() = default;
