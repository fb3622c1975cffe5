/*
 * Paints the designed form and turns mouse and key input into edits by FEditor or drops from
 * FPalette. A left click or a key first runs OnBeforeEdit, then notes the selection, lets the edit
 * happen and ends in SelectionMayHaveChanged, which repaints and calls OnSelect if there is
 * something to tell. A press sets FPressed, and moves and the release count only while it is set.
 * An empty selection in FEditor stands for the form's root; Selection and Select translate between
 * the two.
 */
#include "DesignSurface.hpp"

#include "Forms.hpp"
#include "Graphics.hpp"
#include "PaletteBar.hpp"

#include <algorithm>

namespace {

std::uint32_t Rgb(TColor color)
{
    const auto c = static_cast<std::uint32_t>(color);
    return c & 0xFFFFFFu;
}

} // namespace

TDesignSurface::TDesignSurface(TComponent* owner, TDesignedForm& form, TPaletteBar& palette)
    : TScrollingWinControl(owner), FForm(form), FPalette(palette), FEditor(form)
{
    SetColor(clAppWorkSpace);
    UpdateRange();
}

void TDesignSurface::UpdateRange()
{
    // Starting from the form's own size keeps the range from falling below it. A form of 400 x 300
    // with a component reaching 450 across gives 466 x 316.
    int width = FForm.FormArea().Width, height = FForm.FormArea().Height;
    for (TComponent* c : FForm.Components()) {
        const TDesignRect r = FForm.Bounds(c);
        width = std::max(width, r.Right());
        height = std::max(height, r.Bottom());
    }
    SetRange(width + Margin, height + Margin);
}

TDesignSurface::~TDesignSurface() = default;

TComponent* TDesignSurface::Selection() const
{
    const auto& selection = FEditor.Selection();
    return selection.empty() ? FForm.Root() : selection.front();
}

void TDesignSurface::Select(TComponent* component)
{
    FEditor.Select(component == FForm.Root() ? nullptr : component);
    Invalidate();
    if (OnSelect)
        OnSelect();
}

void TDesignSurface::SelectionMayHaveChanged(const std::vector<TComponent*>& before, bool rebuilt)
{
    Invalidate();
    // Comparing pointers is not enough after an undo or redo: the list can be equal, for instance
    // empty before and after, while what the listener shows is out of date.
    if ((rebuilt || before != FEditor.Selection()) && OnSelect)
        OnSelect();
}

TRect TDesignSurface::FaceRect(const TDesignRect& b)
{
    return Rect(b.Left + 1, b.Top + 1, b.Right() - 1, b.Bottom() - 1);
}

void TDesignSurface::Paint(TCanvas& canvas)
{
    // The form's area in its colour with its edge, and its dots, as a designer shows the grid;
    // around it the work space.
    const int formWidth = FForm.FormArea().Width, formHeight = FForm.FormArea().Height;
    canvas.Brush()->Color = FForm.Root()->GetColor();
    canvas.FillRect(Rect(0, 0, formWidth, formHeight));
    canvas.Brush()->Color = clBlack;
    // The dots start one step in, at 8, 16 and so on, so that none lies on the top or left edge.
    for (int y = GridStep; y < formHeight; y += GridStep)
        for (int x = GridStep; x < formWidth; x += GridStep)
            canvas.FillRect(Rect(x, y, x + 1, y + 1));
    canvas.Brush()->Color = cl3DDkShadow;
    canvas.FrameRect(Rect(-1, -1, formWidth + 1, formHeight + 1));
    // Later components cover earlier ones, and the rubber band drawn after them stays visible over
    // all.
    for (TComponent* component : FForm.Components())
        PaintComponent(canvas, component);
    if (const auto band = FEditor.RubberBand()) {
        canvas.Brush()->Color = clGray;
        canvas.FrameRect(Rect(band->Left, band->Top, band->Right(), band->Bottom()));
    }
}

void TDesignSurface::PaintComponent(TCanvas& canvas, TComponent* component)
{
    const TDesignRect bounds = FForm.Bounds(component);
    const TRect face = FaceRect(bounds);
    if (face.Width() <= 0 || face.Height() <= 0)
        return;
    const TDecodedBitmap* picture = nullptr;
    String fill;
    if (const auto background = BackgroundOf(component)) {
        picture = FPictures.Find(background->FileName, ExtractFilePath(FForm.FileName()));
        fill = background->FillMode;
    }
    // Only what can be seen is painted: the surface bounds the face.
    const int width = std::min(face.Width(), std::max(GetWidth(), 1));
    const int height = std::min(face.Height(), std::max(GetHeight(), 1));
    canvas.Draw(face.Left, face.Top,
                *BitmapOfPixels(PaintFace(width, height, Rgb(FaceColor), picture, fill)));

    const bool selected = FEditor.IsSelected(component);
    canvas.Brush()->Color = selected ? clHighlight : clBlack;
    canvas.FrameRect(Rect(bounds.Left, bounds.Top, bounds.Right(), bounds.Bottom()));
    if (selected) {
        // A second frame one pixel further in makes the selected edge two pixels wide, over the
        // outermost pixels of the face.
        canvas.FrameRect(Rect(bounds.Left + 1, bounds.Top + 1, bounds.Right() - 1, bounds.Bottom() - 1));
        // Grab handles: black where they size the component, grey where it has no size of its own
        // or where more than one is selected.
        const bool sizes = FEditor.Selection().size() == 1 && TDesignedForm::CanResize(component);
        canvas.Brush()->Color = sizes ? clBlack : clGray;
        for (int h = 0; h < TFormEditor::HandleCount; ++h) {
            const TDesignRect r = TFormEditor::HandleRect(bounds, static_cast<TFormEditor::THandle>(h));
            canvas.FillRect(Rect(r.Left, r.Top, r.Right(), r.Bottom()));
        }
    }

    // Name (bold) and class on a small label of their own, readable over any picture.
    TFont* font = canvas.Font();
    font->Assign(*GetFont());
    const String name = component->GetName();
    const String cls = component->ClassName();
    // The name is measured in bold because it is drawn in bold, which is usually wider. The wider
    // of the two texts plus 8 leaves 4 pixels at each side: 50 and 60 give a label of 68, cut off
    // at the face's edge.
    font->SetStyle({fsBold});
    const TSize nameSize = canvas.TextExtent(name);
    font->SetStyle({});
    const TSize classSize = canvas.TextExtent(cls);
    const int labelWidth = std::max(nameSize.cx, classSize.cx) + 8;
    const TRect label = Rect(face.Left + 2, face.Top + 2, std::min(face.Left + 2 + labelWidth, face.Right),
                             std::min(face.Top + 2 + nameSize.cy + classSize.cy + 4, face.Bottom));
    canvas.Brush()->Color = clWindow;
    canvas.FillRect(label);
    font->SetStyle({fsBold});
    canvas.TextRect(label, label.Left + 4, label.Top + 2, name);
    font->SetStyle({});
    canvas.TextRect(label, label.Left + 4, label.Top + 2 + nameSize.cy, cls);
}

void TDesignSurface::MouseDown(TMouseButton button, int x, int y)
{
    if (button != mbLeft)
        return;
    if (OnBeforeEdit)
        OnBeforeEdit();
    // A copy taken after OnBeforeEdit and before the edit, as the comparison at the end needs the
    // list as it was.
    const std::vector<TComponent*> before = FEditor.Selection();
    if (TClass cls = FPalette.Chosen()) {
        // A choice serves for one drop only. FPressed stays unset here, so moving the mouse before
        // letting go does not drag the new component.
        FPalette.Choose(-1);
        FEditor.Select(FForm.Drop(cls, x, y));
    } else {
        FEditor.Press(x, y, GetShiftState());
        FPressed = true;
    }
    SelectionMayHaveChanged(before);
}

void TDesignSurface::MouseMove(int x, int y)
{
    if (!FPressed)
        return;
    FEditor.Drag(x, y);
    Invalidate();
}

void TDesignSurface::MouseUp(TMouseButton button, int x, int y)
{
    if (button != mbLeft || !FPressed)
        return;
    FPressed = false;
    const std::vector<TComponent*> before = FEditor.Selection();
    FEditor.Release(x, y);
    SelectionMayHaveChanged(before);
}

void TDesignSurface::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (OnBeforeEdit)
        OnBeforeEdit();
    const std::vector<TComponent*> before = FEditor.Selection();
    const bool rebuilds = shift.Contains(ssCtrl) && (key == 'Z' || key == 'Y');
    if (FEditor.Key(key, shift)) {
        // A zero key tells the caller that the key has been used, as in VCL key handlers; a key
        // the editor does not take passes on unchanged.
        key = 0;
        SelectionMayHaveChanged(before, rebuilds);
    }
}
