/*
 * Draws a strip of page tabs with a row of class buttons below, and keeps which tab, chosen button
 * and hovered button are current. The constructor takes the tabs and builds their bitmaps once.
 * After that, the mouse handlers turn a point into an index using the same rectangles that Paint
 * draws, store the index and invalidate. The chosen and hovered indices count within the active
 * tab only, so they mean nothing once another tab is shown.
 */
#include "PaletteBar.hpp"

#include "BackgroundPicture.hpp"

namespace {

// A raised or sunken edge: light at the top and left of a raised one, shadow there of a sunken one.
void Edge(TCanvas& canvas, const TRect& r, bool sunken)
{
    canvas.Pen()->Color = sunken ? clBtnShadow : clBtnHighlight;
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.Pen()->Color = sunken ? clBtnHighlight : clBtnShadow;
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Bottom - 1);
}

} // namespace

TPaletteBar::TPaletteBar(TComponent* owner, std::vector<TPaletteTab> tabs)
    : TWinControl(owner), FTabs(std::move(tabs))
{
    // Reads FTabs, since the parameter has been moved from. A button without pixels still gets a
    // null entry, so that FGlyphs keeps the same indices as the tabs and their buttons.
    for (const auto& tab : FTabs) {
        auto& glyphs = FGlyphs.emplace_back();
        for (const auto& button : tab.Buttons)
            glyphs.push_back(button.Glyph.Pixels.empty() ? nullptr : BitmapOfPixels(button.Glyph));
    }
}

TPaletteBar::~TPaletteBar() = default;

const std::vector<TPaletteButton>& TPaletteBar::Buttons() const
{
    // A reference is returned, so the empty list has to outlive the call; with no tabs, FActiveTab
    // is 0 and would index past the end.
    static const std::vector<TPaletteButton> none;
    return FTabs.empty() ? none : FTabs[static_cast<std::size_t>(FActiveTab)].Buttons;
}

void TPaletteBar::SetActiveTab(int index)
{
    // Leaving early for the active tab also means that a click on it keeps the chosen button.
    if (index < 0 || index >= static_cast<int>(FTabs.size()) || index == FActiveTab)
        return;
    FActiveTab = index;
    // Both index the old tab's buttons; kept, they could name another class or run past a shorter
    // list.
    FChosen = -1;
    FHot = -1;
    Invalidate();
}

TRect TPaletteBar::ButtonRect(int index) const
{
    // Button 2 starts at 4 + 2 * 30 = 64 and ends at 92; the 2 pixels before the next belong to no
    // button.
    const int left = ButtonLeft + index * ButtonStep;
    return Rect(left, ButtonTop, left + ButtonSize, ButtonTop + ButtonSize);
}

TRect TPaletteBar::TabRect(int index) const
{
    const int width = 96;
    return Rect(2 + index * (width + 2), 1, 2 + index * (width + 2) + width, TabHeight);
}

TClass TPaletteBar::Chosen() const
{
    // Needs no upper check: Choose stores only indices in range, and SetActiveTab resets to -1.
    return FChosen < 0 ? nullptr : Buttons()[static_cast<std::size_t>(FChosen)].Class;
}

void TPaletteBar::Choose(int button)
{
    FChosen = button >= 0 && button < static_cast<int>(Buttons().size()) ? button : -1;
    Invalidate();
}

String TPaletteBar::HintOf(int button) const
{
    return button < 0 || button >= static_cast<int>(Buttons().size())
               ? String()
               : Buttons()[static_cast<std::size_t>(button)].ClassName;
}

int TPaletteBar::ButtonAt(int x, int y) const
{
    for (int i = 0; i < static_cast<int>(Buttons().size()); ++i)
        if (ButtonRect(i).Contains({x, y}))
            return i;
    return -1;
}

void TPaletteBar::Paint(TCanvas& canvas)
{
    canvas.Font()->Assign(*GetFont());
    for (int t = 0; t < static_cast<int>(FTabs.size()); ++t) {
        const TRect r = TabRect(t);
        canvas.Brush()->Color = t == FActiveTab ? clWindow : clBtnFace;
        canvas.FillRect(r);
        Edge(canvas, r, false);
        const String& page = FTabs[static_cast<std::size_t>(t)].Page;
        const TSize size = canvas.TextExtent(page);
        canvas.TextRect(r, r.Left + (r.Width() - size.cx) / 2, r.Top + (r.Height() - size.cy) / 2, page);
    }
    canvas.Pen()->Color = clBtnShadow;
    canvas.MoveTo(0, TabHeight);
    canvas.LineTo(GetWidth(), TabHeight);

    const auto& buttons = Buttons();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const TRect r = ButtonRect(i);
        const bool down = i == FChosen;
        canvas.Brush()->Color = down ? cl3DLight : clBtnFace;
        canvas.FillRect(r);
        Edge(canvas, r, down);
        // A null glyph leaves the button blank. A pressed one shifts by a pixel, from offset 6 to
        // 7, to look pushed in.
        if (const auto& glyph = FGlyphs[static_cast<std::size_t>(FActiveTab)][static_cast<std::size_t>(i)])
            canvas.Draw(r.Left + GlyphOffset + (down ? 1 : 0), r.Top + GlyphOffset + (down ? 1 : 0), *glyph,
                        glyph->GetTransparentColor());
    }
    // The hint of the button under the mouse, beside the buttons.
    if (FHot >= 0) {
        const String hint = HintOf(FHot);
        const TSize size = canvas.TextExtent(hint);
        // The place one past the last button, so the hint stays put whichever button is hovered:
        // with 3 buttons, 94 + 8 = 102.
        const int left = ButtonRect(static_cast<int>(buttons.size())).Left + 8;
        const int top = ButtonTop + (ButtonSize - size.cy - 6) / 2;
        const TRect box = Rect(left, top, left + size.cx + 8, top + size.cy + 6);
        canvas.Brush()->Color = clInfoBk;
        canvas.FillRect(box);
        canvas.Brush()->Color = clBlack;
        canvas.FrameRect(box);
        // Does not tint the tab captions of the next paint, which begins by assigning the
        // control's font again.
        canvas.Font()->SetColor(clInfoText);
        canvas.TextRect(box, box.Left + 4, box.Top + 3, hint);
    }
}

void TPaletteBar::MouseDown(TMouseButton button, int x, int y)
{
    if (button != mbLeft)
        return;
    for (int t = 0; t < static_cast<int>(FTabs.size()); ++t)
        if (TabRect(t).Contains({x, y})) {
            SetActiveTab(t);
            return;
        }
    const int hit = ButtonAt(x, y);
    // A second click on the chosen button clears the choice.
    if (hit >= 0)
        Choose(hit == FChosen ? -1 : hit);
}

void TPaletteBar::MouseMove(int x, int y)
{
    const int hot = ButtonAt(x, y);
    // Repaints only when the mouse crosses into another button or a gap, not on each move.
    if (hot != FHot) {
        FHot = hot;
        Invalidate();
    }
}

void TPaletteBar::MouseLeave()
{
    if (FHot >= 0) {
        FHot = -1;
        Invalidate();
    }
}
