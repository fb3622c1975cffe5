/*
 * Paints the designed form and turns left clicks into drops or selections. Painting follows the
 * order of the form's components, so later ones cover earlier ones, which is also how the form
 * finds the component under a click. Drops and clicks both end in Select, which repaints and then
 * notifies. The form and palette are held by reference and must outlive the surface. FSelection
 * points into the form, so after the form loads another file Select must run before the selection
 * is used.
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
    : TWinControl(owner), FForm(form), FPalette(palette), FSelection(form.Root())
{
    SetColor(clBtnFace);
}

TDesignSurface::~TDesignSurface() = default;

// Null, as from a click on empty ground, selects the root. OnSelect runs even when the selection
// stays the same.
void TDesignSurface::Select(TComponent* component)
{
    FSelection = component ? component : FForm.Root();
    Invalidate();
    if (OnSelect)
        OnSelect();
}

// One pixel is taken off each side: a 200 by 140 frame leaves a face of 198 by 138.
TRect TDesignSurface::FaceRect(const TDesignRect& b)
{
    return Rect(b.Left + 1, b.Top + 1, b.Right() - 1, b.Bottom() - 1);
}

void TDesignSurface::Paint(TCanvas& canvas)
{
    // The form's dots, as a designer shows the grid.
    canvas.Brush()->Color = clBlack;
    for (int y = GridStep; y < GetHeight(); y += GridStep)
        for (int x = GridStep; x < GetWidth(); x += GridStep)
            canvas.FillRect(Rect(x, y, x + 1, y + 1));
    for (TComponent* component : FForm.Components())
        PaintComponent(canvas, component);
}

void TDesignSurface::PaintComponent(TCanvas& canvas, TComponent* component)
{
    const TDesignRect bounds = FForm.Bounds(component);
    const TRect face = FaceRect(bounds);
    // A component two pixels wide or high, or less, has no face and is skipped whole, frame and
    // label included.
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

    // The root is not among the painted components, so with the root selected no frame is
    // highlighted.
    canvas.Brush()->Color = component == FSelection ? clHighlight : clBlack;
    canvas.FrameRect(Rect(bounds.Left, bounds.Top, bounds.Right(), bounds.Bottom()));
    if (component == FSelection) {
        canvas.FrameRect(Rect(bounds.Left + 1, bounds.Top + 1, bounds.Right() - 1, bounds.Bottom() - 1));
        // Grab handles at the corners.
        canvas.Brush()->Color = clBlack;
        // Each handle is 5 pixels square and centred on a corner pixel: with Left at 16 it covers
        // 14 to 18.
        for (int x : {bounds.Left - 2, bounds.Right() - 3})
            for (int y : {bounds.Top - 2, bounds.Bottom() - 3})
                canvas.FillRect(Rect(x, y, x + 5, y + 5));
    }

    // Name (bold) and class on a small label of their own, readable over any picture.
    TFont* font = canvas.Font();
    font->Assign(*GetFont());
    const String name = component->GetName();
    const String cls = component->ClassName();
    // The name is measured in bold because it is drawn in bold; measured plain, it could outgrow
    // its label.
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
    if (TClass cls = FPalette.Chosen()) {
        // The choice is given up before the drop, so one choice makes one component even if Drop
        // throws.
        FPalette.Choose(-1);
        Select(FForm.Drop(cls, x, y));
        return;
    }
    Select(FForm.ComponentAt(x, y));
}
