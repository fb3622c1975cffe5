// Controls: position, parent, text, font and click; windowed controls with children and focus order.
#include "Controls.hpp"

#include <algorithm>

// Keeps the state of controls and the tree they form, and reports changes to the peer where a
// window backend has attached one. Most setters store a value and call Invalidate, which tells the
// peer; without a peer only the state changes. SetParent moves a control in the tree: the old
// parent removes it, the new one inserts it, and then it takes over the parent's font if it
// follows it. Font changes run down the tree the same way, from each control to its children.
PUBLISHED_TABLE(TControl, Fields{}, Methods{},
                Properties{
                    Property(u"Left", &TControl::GetLeft, &TControl::SetLeft),
                    Property(u"Top", &TControl::GetTop, &TControl::SetTop),
                    Property(u"Width", &TControl::GetWidth, &TControl::SetWidth),
                    Property(u"Height", &TControl::GetHeight, &TControl::SetHeight),
                    WithDefault(Property(u"Visible", &TControl::GetVisible, &TControl::SetVisible), 1),
                    WithDefault(Property(u"Enabled", &TControl::GetEnabled, &TControl::SetEnabled), 1)})

TControlPeer::~TControlPeer() = default;

void TControlPeer::SetFocus() {}

bool TControlPeer::Focused() const
{
    return false;
}

void TControlPeer::SelectText(int /*start*/, int /*length*/) {}

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>())
{
    FFont->OnChange = {this, [](TObject* self, TObject*) { static_cast<TControl*>(self)->FontChanged(); }};
}

TControl::~TControl()
{
    // The peer hears of the end first, while the control's fields are still intact. A windowed
    // control has already left its parent in ~TWinControl, so for it the SetParent below returns
    // at once.
    if (FPeer)
        FPeer->ControlDestroying();
    SetParent(nullptr);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Invalidate();
}

void TControl::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Invalidate();
}

void TControl::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    Invalidate();
}

void TControl::SetText(const String& value)
{
    if (value == FText)
        return;
    FText = value;
    Invalidate();
}

void TControl::Paint(TCanvas& /*canvas*/) {}

void TControl::AdjustBounds(TCanvas& /*canvas*/) {}

void TControl::MouseDown(TMouseButton /*button*/, int /*x*/, int /*y*/) {}

void TControl::MouseMove(int /*x*/, int /*y*/) {}

void TControl::MouseUp(TMouseButton /*button*/, int /*x*/, int /*y*/) {}

void TControl::MouseLeave() {}

void TControl::Invalidate()
{
    if (FPeer)
        FPeer->Changed();
}

TColor TControl::GetColor() const
{
    // A colour of its own wins; otherwise the question goes up the parents, and a topmost control
    // that has none either answers clBtnFace.
    if (FColor != clDefault || !FParent)
        return FColor == clDefault ? clBtnFace : FColor;
    return FParent->GetColor();
}

void TControl::SetColor(TColor value)
{
    FColor = value;
    Invalidate();
}

void TControl::SetParent(TWinControl* value)
{
    if (value == FParent)
        return;
    // Walks up from the new parent, so a control is also refused as a child of its own grandchild,
    // which would close the tree into a ring. The check precedes the removal, so a throw leaves
    // the tree unchanged.
    for (TWinControl* p = value; p; p = p->GetParent())
        if (p == this)
            throw EInvalidOperation(u"A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (value)
        value->InsertControl(this);
    ParentFontChanged();
}

void TControl::Click()
{
    if (FOnClick)
        FOnClick(this);
}

void TControl::SetParentComponent(TComponent* parent)
{
    // A parent that is not a windowed control, or null, leaves the control where it is.
    if (auto* w = dynamic_cast<TWinControl*>(parent))
        SetParent(w);
}

TComponent* TControl::GetParentComponent() const
{
    return FParent;
}

void TControl::SetFont(TFont* value)
{
    if (value)
        FFont->Assign(*value);
}

void TControl::SetParentFont(bool value)
{
    // Switching it on copies the parent's font at once; switching it off keeps the font as it now
    // is.
    FParentFont = value;
    ParentFontChanged();
}

void TControl::FontChanged()
{
    // A font set on the control itself is its own from then on.
    if (!FUpdatingFromParent)
        FParentFont = false;
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* child : w->FControls)
            child->ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    // Assigning the font runs FontChanged through OnChange. Without the flag that would count as a
    // font set on the control itself, and the control would stop following its parent after the
    // first update.
    FUpdatingFromParent = true;
    FFont->Assign(*FParent->FFont);
    FUpdatingFromParent = false;
}

PUBLISHED_TABLE(TWinControl)

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Leave the parent while this is still a windowed control, so that its focus order forgets it.
    SetParent(nullptr);
    // Each child's destructor takes the child out of FControls through SetParent, which is what
    // ends the loop. Iterating over the list instead would use iterators that the removal has made
    // invalid.
    while (!FControls.empty())
        delete FControls.back();
}

void TWinControl::InsertControl(TControl* control)
{
    FControls.push_back(control);
    control->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        // With three windowed children present, a wanted position of 1 makes the control second;
        // -1 or 3 appends it.
        const int wanted = w->FTabOrder;
        const bool fits = wanted >= 0 && wanted < static_cast<int>(FTabList.size());
        FTabList.insert(fits ? FTabList.begin() + wanted : FTabList.end(), w);
    }
}

void TWinControl::RemoveControl(TControl* control)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        // Read before the erase, since GetTabOrder searches the parent's list. The position is
        // kept as the wanted one for the next parent.
        w->FTabOrder = w->GetTabOrder();
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    }
    control->FParent = nullptr;
}

void TWinControl::SetFocus()
{
    if (FPeer)
        FPeer->SetFocus();
}

bool TWinControl::Focused() const
{
    return FPeer && FPeer->Focused();
}

void TWinControl::KeyDown(std::uint16_t& /*key*/, TShiftState /*shift*/) {}

int TWinControl::GetTabOrder() const
{
    const TWinControl* parent = GetParent();
    if (!parent)
        return FTabOrder;
    const auto& list = parent->FTabList;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int value)
{
    TWinControl* parent = GetParent();
    if (!parent) {
        FTabOrder = value;
        return;
    }
    // As in the focus order of windows: a value beyond the end moves the control last.
    auto& list = parent->FTabList;
    // The control is taken out before the clamp, so the size left is the last valid position. With
    // A, B, C in the list, giving A the value 5 leaves two, clamps to 2 and yields B, C, A; a
    // negative value puts it first.
    list.erase(std::find(list.begin(), list.end(), this));
    const int last = static_cast<int>(list.size());
    list.insert(list.begin() + std::clamp(value, 0, last), this);
}

PUBLISHED_TABLE(TGraphicControl)

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl() = default;
