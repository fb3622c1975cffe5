/*
 * Turns mouse and key input into selection changes and edits of the form. Press picks a mode and
 * records the starting point and bounds, Drag works from those, and Release finishes the mode, so
 * the three must come in that order. Every change of the selection goes through SetSelection,
 * which keeps pointers and names in step; the names let Reselect find the components again after
 * undo or redo has replaced them.
 */
#include "FormEditor.hpp"

#include "ComponentClipboard.hpp"
#include "Forms.hpp"
#include "WindowBackend.hpp"

#include <algorithm>

namespace {

bool Touches(const TDesignRect& a, const TDesignRect& b)
{
    return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() && b.Top < a.Bottom();
}

// A rectangle from two corners in any order, at least one pixel.
TDesignRect Spanned(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(std::abs(x2 - x1), 1),
            std::max(std::abs(y2 - y1), 1)};
}

} // namespace

bool TFormEditor::IsSelected(const TComponent* component) const
{
    return std::find(FSelection.begin(), FSelection.end(), component) != FSelection.end();
}

void TFormEditor::SetSelection(std::vector<TComponent*> components)
{
    // In the form's order, each once, the form itself never.
    FSelection.clear();
    FSelectedNames.clear();
    // Walking the form's components rather than the argument lets callers pass repeats, or
    // pointers the form does not hold: those are only compared, not followed. The names are taken
    // here, while the components exist.
    for (TComponent* c : FForm.Components())
        if (std::find(components.begin(), components.end(), c) != components.end()) {
            FSelection.push_back(c);
            FSelectedNames.push_back(c->GetName());
        }
}

void TFormEditor::Select(TComponent* component)
{
    SetSelection(component ? std::vector<TComponent*>{component} : std::vector<TComponent*>{});
}

void TFormEditor::SelectAll()
{
    SetSelection(FForm.Components());
}

// The old pointers may already be freed, so only the saved names are used. A name no longer on the
// form is dropped, and SetSelection then saves the names that were found.
void TFormEditor::Reselect()
{
    std::vector<TComponent*> found;
    for (const String& name : FSelectedNames)
        if (TComponent* c = FForm.Root()->FindComponent(name))
            found.push_back(c);
    FMode = TMode::None;
    SetSelection(found);
}

TDesignRect TFormEditor::HandleRect(const TDesignRect& b, THandle handle)
{
    // Column and Row give, for each handle in enum order, which of the three x and y positions it
    // sits on. With Left 10 and Width 100, xs is 10, 60, 109, so hRight is centred on 109 and
    // covers 107 to 111.
    static constexpr int Column[HandleCount] = {0, 1, 2, 2, 2, 1, 0, 0};
    static constexpr int Row[HandleCount] = {0, 0, 0, 1, 2, 2, 2, 1};
    const int xs[] = {b.Left, b.Left + b.Width / 2, b.Right() - 1};
    const int ys[] = {b.Top, b.Top + b.Height / 2, b.Bottom() - 1};
    return {xs[Column[handle]] - HandleSize / 2, ys[Row[handle]] - HandleSize / 2, HandleSize, HandleSize};
}

std::optional<TFormEditor::THandle> TFormEditor::HandleAt(int x, int y) const
{
    if (FSelection.size() != 1 || !TDesignedForm::CanResize(FSelection[0]))
        return std::nullopt;
    const TDesignRect bounds = FForm.Bounds(FSelection[0]);
    // On a small component the handles overlap and the earlier in the enum wins: with Left 0 and
    // Width 8, x = 2 on the top edge is within both hTopLeft and hTop, and gives hTopLeft.
    for (int h = 0; h < HandleCount; ++h) {
        TDesignRect r = HandleRect(bounds, static_cast<THandle>(h));
        // A pixel more around it: handles are small.
        if (TDesignRect{r.Left - 1, r.Top - 1, r.Width + 2, r.Height + 2}.Contains(x, y))
            return static_cast<THandle>(h);
    }
    return std::nullopt;
}

void TFormEditor::Press(int x, int y, TShiftState shift)
{
    FStartX = FX = x;
    FStartY = FY = y;
    FMode = TMode::None;
    if (!shift.Contains(ssShift))
        if (const auto handle = HandleAt(x, y)) {
            FMode = TMode::Size;
            FHandle = *handle;
            FStartBounds = {FForm.Bounds(FSelection[0])};
            // Stays open until Release calls EndChange, so that the whole drag is one undo step.
            FForm.BeginChange();
            return;
        }
    TComponent* hit = FForm.ComponentAt(x, y);
    if (!hit) {
        FAdding = shift.Contains(ssShift);
        if (!FAdding)
            Select(nullptr);
        FMode = TMode::Band;
        return;
    }
    // Shift only edits the selection: the mode stays None, so the Drag and Release that follow
    // change nothing.
    if (shift.Contains(ssShift)) {
        std::vector<TComponent*> list = FSelection;
        if (IsSelected(hit))
            list.erase(std::remove(list.begin(), list.end(), hit), list.end());
        else
            list.push_back(hit);
        SetSelection(list);
        return;
    }
    if (!IsSelected(hit))
        Select(hit);
    FMode = TMode::Move;
    FStartBounds.clear();
    for (TComponent* c : FSelection)
        FStartBounds.push_back(FForm.Bounds(c));
    FForm.BeginChange();
}

void TFormEditor::Drag(int x, int y)
{
    FX = x;
    FY = y;
    const int dx = x - FStartX, dy = y - FStartY;
    switch (FMode) {
    case TMode::Move:
        // The selection moves as one: none goes left of or above the form's corner.
        {
            // How far the group would pass the corner, zero or negative, taken back from each
            // place. With Lefts 10 and 50 and dx -30, minLeft is -20 and they land at 0 and 40,
            // still 40 apart. Starting from FStartBounds on each call keeps clamping from adding
            // up.
            int minLeft = 0, minTop = 0;
            for (const TDesignRect& r : FStartBounds) {
                minLeft = std::min(minLeft, r.Left + dx);
                minTop = std::min(minTop, r.Top + dy);
            }
            for (std::size_t i = 0; i < FSelection.size() && i < FStartBounds.size(); ++i)
                FForm.SetPlace(FSelection[i], FStartBounds[i].Left + dx - minLeft,
                               FStartBounds[i].Top + dy - minTop);
            FForm.Changed();
        }
        break;
    case TMode::Size: {
        const TDesignRect& r = FStartBounds[0];
        int left = r.Left, top = r.Top, right = r.Right(), bottom = r.Bottom();
        const int min = TDesignedForm::MinimumSize;
        // Each handle moves only its own edges, and the opposite edge limits them: with left 10,
        // right 60 and dx 70, left stops at 52, which leaves a width of 8.
        if (FHandle == hTopLeft || FHandle == hLeft || FHandle == hBottomLeft)
            left = std::min(left + dx, right - min);
        if (FHandle == hTopRight || FHandle == hRight || FHandle == hBottomRight)
            right = std::max(right + dx, left + min);
        if (FHandle == hTopLeft || FHandle == hTop || FHandle == hTopRight)
            top = std::min(top + dy, bottom - min);
        if (FHandle == hBottomLeft || FHandle == hBottom || FHandle == hBottomRight)
            bottom = std::max(bottom + dy, top + min);
        FForm.SetPlace(FSelection[0], left, top);
        FForm.SetSize(FSelection[0], right - left, bottom - top);
        FForm.Changed();
        break;
    }
    case TMode::Band:
    case TMode::None:
        break;
    }
}

void TFormEditor::Release(int x, int y)
{
    // The release point counts as a last drag, which must be applied while FMode still holds the
    // mode.
    Drag(x, y);
    const TMode mode = FMode;
    FMode = TMode::None;
    if (mode == TMode::Move || mode == TMode::Size) {
        FForm.EndChange();
        return;
    }
    if (mode != TMode::Band)
        return;
    const TDesignRect band = Spanned(FStartX, FStartY, x, y);
    // With Shift the old selection stays in the list; a component that the band touches as well is
    // then in it twice, which SetSelection evens out.
    std::vector<TComponent*> list = FAdding ? FSelection : std::vector<TComponent*>{};
    for (TComponent* c : FForm.Components())
        if (Touches(band, FForm.Bounds(c)))
            list.push_back(c);
    SetSelection(list);
}

std::optional<TDesignRect> TFormEditor::RubberBand() const
{
    if (FMode != TMode::Band)
        return std::nullopt;
    return Spanned(FStartX, FStartY, FX, FY);
}

bool TFormEditor::Key(std::uint16_t key, TShiftState shift)
{
    const bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
    int dx = 0, dy = 0;
    switch (key) {
    case vkLeft:
        dx = -1;
        break;
    case vkRight:
        dx = 1;
        break;
    case vkUp:
        dy = -1;
        break;
    case vkDown:
        dy = 1;
        break;
    case vkDelete:
        DeleteSelection();
        return true;
    default:
        if (!ctrl || shift.Contains(ssAlt))
            return false;
        switch (key) {
        case 'Z':
            shifted ? Redo() : Undo();
            return true;
        case 'Y':
            Redo();
            return true;
        case 'C':
            Copy();
            return true;
        case 'X':
            Cut();
            return true;
        case 'V':
            Paste();
            return true;
        case 'A':
            SelectAll();
            return true;
        default:
            return false;
        }
    }
    // Only arrows reach this point. Left moves by -8 and Ctrl+Left by -1; Shift is tested first,
    // so Shift+Ctrl+Left sizes by one pixel.
    if (shifted)
        SizeSelection(dx, dy);
    else
        MoveSelection(ctrl ? dx : dx * KeyStep, ctrl ? dy : dy * KeyStep);
    return true;
}

void TFormEditor::MoveSelection(int dx, int dy)
{
    if (FSelection.empty())
        return;
    for (TComponent* c : FSelection) {
        const TDesignRect r = FForm.Bounds(c);
        FForm.SetPlace(c, r.Left + dx, r.Top + dy);
    }
    FForm.Changed();
}

void TFormEditor::SizeSelection(int dw, int dh)
{
    bool any = false;
    for (TComponent* c : FSelection)
        if (TDesignedForm::CanResize(c)) {
            const TDesignRect r = FForm.Bounds(c);
            FForm.SetSize(c, r.Width + dw, r.Height + dh);
            any = true;
        }
    if (any)
        FForm.Changed();
}

void TFormEditor::DeleteSelection()
{
    // A copy, since the selection is emptied before the components are freed; otherwise it would
    // hold pointers to freed objects.
    std::vector<TComponent*> doomed = FSelection;
    Select(nullptr);
    FForm.Delete(doomed);
}

void TFormEditor::Undo()
{
    FForm.Undo();
    Reselect();
}

void TFormEditor::Redo()
{
    FForm.Redo();
    Reselect();
}

void TFormEditor::Copy()
{
    if (!FSelection.empty())
        WindowBackend().SetClipboardText(ComponentsText(FForm.Written(FSelection)));
}

void TFormEditor::Cut()
{
    if (FSelection.empty())
        return;
    // Comes before the deletion, as writing the components needs them alive; if it raises, nothing
    // is deleted.
    Copy();
    DeleteSelection();
}

void TFormEditor::Paste()
{
    // Parsed first, so that text that raises leaves the form and the selection as they were.
    const std::vector<TFormObject> objects = ParseComponentsText(WindowBackend().ClipboardText());
    SetSelection(FForm.Paste(objects));
}
