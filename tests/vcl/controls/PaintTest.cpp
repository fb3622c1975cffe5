// What the controls without windows draw, on a canvas of pixels in memory, and how a speed button
// follows the mouse; and the peer that a window backend attaches, told of each change.
#include "Buttons.hpp"
#include "ExtCtrls.hpp"
#include "Forms.hpp"
#include "StdCtrls.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A canvas of Width × Height colours. Text is a block of 6 × 10 pixels a character in the font's
// colour, so that placement and clipping show.
class TPixelCanvas final : public TCanvas
{
public:
    // Each pixel starts as clNone, which lets a test tell what was painted from what was left
    // alone.
    TPixelCanvas(int width, int height)
        : Width(width), Height(height), Pixels(std::size_t(width * height), clNone)
    {}

    void FillRect(const TRect& r) override
    {
        // The right and bottom edges are excluded: a rectangle from 0 to 20 fills columns 0 to 19.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                Put(x, y, Brush()->Color);
    }
    void MoveTo(int x, int y) override { Pos = {x, y}; }
    void LineTo(int x, int y) override
    {
        // Horizontal and vertical lines only, the end excluded.
        const int dx = (x > Pos.X) - (x < Pos.X), dy = (y > Pos.Y) - (y < Pos.Y);
        // dx and dy are -1, 0 or 1, the direction of travel. From (0, 5) to (3, 5) this sets x =
        // 0, 1 and 2. The loop ends only on meeting the end point exactly, which is why lines of
        // other slopes must not be drawn.
        for (TPoint p = Pos; p.X != x || p.Y != y; p.X += dx, p.Y += dy)
            Put(p.X, p.Y, Pen()->Color);
        // The end becomes the new position although it was not drawn, so a following LineTo starts
        // with that corner and a closed outline has no gap.
        Pos = {x, y};
    }
    void TextRect(const TRect& clip, int x, int y, const String& text) override
    {
        const TSize size = TextExtent(text);
        // The loops run over the part that the text block and the clip share; if they do not meet,
        // the ranges are empty and nothing is drawn.
        for (int py = std::max(y, clip.Top); py < std::min(y + size.cy, clip.Bottom); ++py)
            for (int px = std::max(x, clip.Left); px < std::min(x + size.cx, clip.Right); ++px)
                Put(px, py, Font()->GetColor());
    }
    TSize TextExtent(const String& text) override { return {6 * static_cast<int>(text.size()), 10}; }
    void Draw(int x, int y, const TBitmap& bitmap, TColor transparent) override
    {
        const auto& pixels = bitmap.GetPixels();
        for (int by = 0; by < bitmap.GetHeight(); ++by)
            for (int bx = 0; bx < bitmap.GetWidth(); ++bx) {
                // The pixels carry alpha in their top byte and a colour here does not. The mask
                // removes it, as otherwise no opaque pixel could equal `transparent`.
                const auto c =
                    static_cast<TColor>(pixels[std::size_t(by * bitmap.GetWidth() + bx)] & 0xFFFFFF);
                if (c != transparent)
                    Put(x + bx, y + by, c);
            }
    }

    // Reads without a range check, so the point must lie on the canvas; only writing clips.
    TColor At(int x, int y) const { return Pixels[std::size_t(y * Width + x)]; }
    int Count(TColor c) const { return static_cast<int>(std::count(Pixels.begin(), Pixels.end(), c)); }

    int Width, Height;
    std::vector<TColor> Pixels;

private:
    // All drawing ends here, so a control that paints past the edge changes nothing and cannot
    // write outside Pixels.
    void Put(int x, int y, TColor c)
    {
        if (x >= 0 && y >= 0 && x < Width && y < Height)
            Pixels[std::size_t(y * Width + x)] = c;
    }
    TPoint Pos;
};

struct TCountingPeer final : TControlPeer
{
    void Changed() override { ++Changes; }
    void ControlDestroying() override { ++Destroyed; }
    int Changes = 0;
    int Destroyed = 0;
};

// ControlsTest.cpp has a type of the same name; the unnamed namespaces keep the two apart if both
// are linked into one program.
struct TClickCounter : TObject
{
    int Count = 0;
    static void Clicked(TObject* self, TObject*) { ++static_cast<TClickCounter*>(self)->Count; }
    TNotifyEvent Event() { return {this, &Clicked}; }
};

struct PaintTest : ::testing::Test
{
    TForm Form{nullptr, 0};
};

} // namespace

TEST_F(PaintTest, RaisedFrameBevelIsALightOutlineOverAShadowOutlineOnePixelInside)
{
    TBevel bevel(&Form);
    bevel.SetBounds(0, 0, 20, 10);
    bevel.SetShape(bsFrame);
    bevel.SetStyle(bsRaised);
    TPixelCanvas canvas(20, 10);
    bevel.Paint(canvas);
    // In a 20 × 10 bevel the light outline takes columns 0 to 18 and rows 0 to 8, the shadow one
    // columns 1 to 19 and rows 1 to 9. Row 5 therefore meets light at 0 and 18, shadow at 1 and
    // 19.
    for (int x : {0, 18})
        EXPECT_EQ(canvas.At(x, 5), clBtnHighlight) << x;
    for (int x : {1, 19})
        EXPECT_EQ(canvas.At(x, 5), clBtnShadow) << x;
    EXPECT_EQ(canvas.At(10, 0), clBtnHighlight);
    EXPECT_EQ(canvas.At(10, 1), clBtnShadow);
    EXPECT_EQ(canvas.At(10, 8), clBtnHighlight);
    EXPECT_EQ(canvas.At(10, 9), clBtnShadow);
    EXPECT_EQ(canvas.At(10, 5), clNone); // the inside is left as it was
    bevel.SetStyle(bsLowered);
    // Painted over the first result on the same canvas, as the lowered style covers the same
    // outlines with the two colours exchanged.
    bevel.Paint(canvas);
    EXPECT_EQ(canvas.At(0, 5), clBtnShadow);
    EXPECT_EQ(canvas.At(1, 5), clBtnHighlight);
}

TEST_F(PaintTest, LabelFillsWithItsParentsColourAndCutsItsCaptionAtItsEdge)
{
    Form.SetColor(clYellow);
    TLabel label(&Form);
    label.SetParent(&Form);
    // Switched off before the bounds and the caption are set, so that the width of 20 stays and
    // the caption has something to be cut at.
    label.SetAutoSize(false);
    label.SetBounds(0, 0, 20, 10);
    label.SetCaption(u"FillMode"); // 48 pixels wide on this canvas
    label.GetFont()->SetColor(clNavy);
    TPixelCanvas canvas(60, 10);
    label.Paint(canvas);
    // The text block is as high as the label and wider than it, so both corners show the font's
    // colour; column 20 is the first one outside and stays untouched.
    EXPECT_EQ(canvas.At(0, 0), clNavy);
    EXPECT_EQ(canvas.At(19, 9), clNavy);
    EXPECT_EQ(canvas.At(20, 0), clNone);
    // The label measures its caption on the canvas it is given, but without AutoSize it keeps its
    // bounds.
    label.AdjustBounds(canvas);
    EXPECT_EQ(label.GetWidth(), 20);
    label.SetAutoSize(true);
    label.AdjustBounds(canvas);
    // Eight characters of 6 pixels each.
    EXPECT_EQ(label.GetWidth(), 48);
    EXPECT_EQ(label.GetHeight(), 10);
}

TEST_F(PaintTest, SpeedButtonClicksOnlyWhenReleasedOverIt)
{
    TSpeedButton button(&Form);
    button.SetBounds(0, 0, 40, 20);
    TClickCounter clicks;
    button.SetOnClick(clicks.Event());
    button.MouseDown(mbLeft, 5, 5);
    EXPECT_TRUE(button.IsPressed());
    // Off the button, with the mouse button still held: it comes up but goes on following the
    // mouse, so moving back presses it again.
    button.MouseMove(50, 5);
    EXPECT_FALSE(button.IsPressed());
    // The last pixel inside a 40 × 20 button; its right and bottom edges do not belong to it.
    button.MouseMove(39, 19);
    EXPECT_TRUE(button.IsPressed());
    button.MouseMove(45, 25);
    button.MouseUp(mbLeft, 45, 25);
    // The press began on the button but ended at (45, 25), outside it, so it is dropped.
    EXPECT_EQ(clicks.Count, 0);
    EXPECT_FALSE(button.IsPressed());
    // Only the left button presses; a right press and release over the button count for nothing.
    button.MouseDown(mbRight, 5, 5);
    button.MouseUp(mbRight, 5, 5);
    EXPECT_EQ(clicks.Count, 0);
    button.MouseUp(mbLeft, 5, 5); // a release without a press
    EXPECT_EQ(clicks.Count, 0);
    button.MouseDown(mbLeft, 5, 5);
    button.MouseUp(mbLeft, 6, 6);
    EXPECT_EQ(clicks.Count, 1);
}

TEST_F(PaintTest, SpeedButtonPressedSwapsItsEdgesAndMovesItsContent)
{
    TSpeedButton button(&Form);
    button.SetBounds(0, 0, 40, 20);
    button.SetCaption(u"OK");
    // One canvas for each state, so that neither picture holds remains of the other.
    TPixelCanvas up(40, 20), down(40, 20);
    button.Paint(up);
    button.MouseDown(mbLeft, 5, 5);
    button.Paint(down);
    EXPECT_EQ(up.At(0, 0), clBtnHighlight);
    EXPECT_EQ(up.At(39, 19), cl3DDkShadow);
    EXPECT_EQ(down.At(0, 0), cl3DDkShadow);
    EXPECT_EQ(down.At(39, 19), clBtnHighlight);
    // The caption, 12 × 10, centred; one pixel down and right when pressed.
    EXPECT_EQ(up.At(14, 5), clWindowText);
    EXPECT_NE(up.At(13, 5), clWindowText);
    EXPECT_EQ(down.At(15, 6), clWindowText);
    // The place where the unmoved caption would start in this row; it has to be free, which rules
    // out a caption drawn in both positions.
    EXPECT_NE(down.At(14, 6), clWindowText);
}

TEST_F(PaintTest, APeerHearsOfEachChangeOfWhatTheControlShowsAndOfItsEnd)
{
    TCountingPeer peer;
    {
        TCheckBox box(&Form);
        // The peer is declared outside the block because the box calls it once more from its
        // destructor.
        box.SetPeer(&peer);
        box.SetChecked(true);
        EXPECT_EQ(peer.Changes, 1);
        box.SetCaption(u"Include Path");
        box.SetBounds(1, 2, 3, 4);
        box.GetFont()->SetName(u"Arial");
        // One change from SetChecked and one each from caption, bounds and font name. SetBounds
        // alters four numbers but is told once.
        EXPECT_EQ(peer.Changes, 4);
        box.SetCaption(u"Include Path"); // no change
        box.SetBounds(1, 2, 3, 4);
        // Setting values that are already there tells the peer nothing, so a backend is not made
        // to redraw for them.
        EXPECT_EQ(peer.Changes, 4);
        EXPECT_EQ(peer.Destroyed, 0);
    }
    EXPECT_EQ(peer.Destroyed, 1);
}
