// Standard controls: check box, combo box, edit box and label.
#include "StdCtrls.hpp"

#include "TypInfo.hpp"

// The values handed to WithDefault for Checked here, for Style, DropDownCount and ItemIndex in the
// combo box and for AutoSize in the label equal the initial values of their fields; change the two
// together.
PUBLISHED_TABLE(
    TCheckBox, Fields{}, Methods{},
    Properties{Property(u"Caption", &TCheckBox::GetCaption, &TCheckBox::SetCaption),
               WithDefault(Property(u"Checked", &TCheckBox::GetChecked, &TCheckBox::SetChecked), 0),
               Property(u"Font", &TCheckBox::GetFont, &TCheckBox::SetFont),
               WithDefault(Property(u"ParentFont", &TCheckBox::GetParentFont, &TCheckBox::SetParentFont), 1),
               WithDefault(Property(u"TabOrder", &TCheckBox::GetTabOrder, &TCheckBox::SetTabOrder), -1),
               Property(u"OnClick", &TCheckBox::GetOnClick, &TCheckBox::SetOnClick)})

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {}

TCheckBox::~TCheckBox() = default;

// Clicks and assignments both end here, so OnClick is raised from one place.
void TCheckBox::SetChecked(bool value)
{
    // Setting the state the box already has neither repaints it nor raises OnClick.
    if (value == FChecked)
        return;
    // Stored before the handler runs, so that an OnClick reading GetChecked sees the new state.
    FChecked = value;
    Invalidate();
    // The base method is named explicitly: the virtual Click of this class would toggle the box
    // again, call SetChecked again and never end.
    TControl::Click();
}

void TCheckBox::Click()
{
    // The negated state always differs from the current one, so this gets past SetChecked's early
    // return.
    SetChecked(!FChecked);
}

// The names stand in the order of the enumerators of TComboBoxStyle.
DEFINE_ENUM_TYPE_INFO(TComboBoxStyle, u"csDropDown", u"csSimple", u"csDropDownList", u"csOwnerDrawFixed",
                      u"csOwnerDrawVariable")

PUBLISHED_TABLE(
    TComboBox, Fields{}, Methods{},
    Properties{
        WithDefault(Property(u"Style", &TComboBox::GetStyle, &TComboBox::SetStyle), csDropDown),
        Property(u"Font", &TComboBox::GetFont, &TComboBox::SetFont),
        WithDefault(Property(u"DropDownCount", &TComboBox::GetDropDownCount, &TComboBox::SetDropDownCount),
                    8),
        Property(u"ItemHeight", &TComboBox::GetItemHeight, &TComboBox::SetItemHeight),
        WithDefault(Property(u"ItemIndex", &TComboBox::GetItemIndex, &TComboBox::SetItemIndex), -1),
        WithDefault(Property(u"ParentFont", &TComboBox::GetParentFont, &TComboBox::SetParentFont), 1),
        WithDefault(Property(u"TabOrder", &TComboBox::GetTabOrder, &TComboBox::SetTabOrder), -1),
        Property(u"Text", &TComboBox::GetText, &TComboBox::SetText),
        Property(u"Items", &TComboBox::GetItems, &TComboBox::SetItems),
        Property(u"OnClick", &TComboBox::GetOnClick, &TComboBox::SetOnClick)})

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), FItems(std::make_unique<TStringList>()) {}

TComboBox::~TComboBox() = default;

// The text is stored even when no item has it, which then leaves the index at -1.
void TComboBox::SetText(const String& value)
{
    TControl::SetText(value);
    const auto& items = FItems->Items();
    // Cleared before the search, so that a text without a match does not keep the previous choice.
    FItemIndex = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == value) {
            // Of equal items the first wins: with items a, b, b the text b gives index 1.
            FItemIndex = static_cast<int>(i);
            break;
        }
}

void TComboBox::SetItems(TStrings* value)
{
    // The caller's list is not kept, only assigned into the control's own; null leaves the items
    // as they are.
    if (value)
        FItems->Assign(*value);
    Invalidate();
}

void TComboBox::SetItemIndex(int value)
{
    // Checked before anything changes, so a refused index leaves the old choice. With 3 items, -1
    // to 2 pass and 3 raises.
    if (value < -1 || value >= FItems->Count())
        throw EInvalidOperation(u"Item index " + IntToStr(value) + u" is out of range for " + GetName());
    FItemIndex = value;
    // Bypasses this class's SetText, which would search for the text again: with items a, b, b an
    // index of 2 would turn into 1. An index of -1 empties the text.
    TControl::SetText(value < 0 ? String() : (*FItems)[value]);
    Invalidate();
}

void TComboBox::SetDropDownCount(int value)
{
    // Raised before the assignment, so the previous count stays in force.
    if (value < 1)
        throw EInvalidOperation(u"DropDownCount of " + GetName() + u" must be at least 1, not " +
                                IntToStr(value));
    FDropDownCount = value;
    Invalidate();
}

void TComboBox::Select(int index)
{
    // Raises for an index out of range, in which case OnSelect does not run. Choosing the current
    // item again does run it, while code that calls SetItemIndex directly does not.
    SetItemIndex(index);
    if (FOnSelect)
        FOnSelect(this);
}

PUBLISHED_TABLE(TEdit, Fields{}, Methods{},
                Properties{
                    Property(u"Font", &TEdit::GetFont, &TEdit::SetFont),
                    WithDefault(Property(u"ParentFont", &TEdit::GetParentFont, &TEdit::SetParentFont), 1),
                    WithDefault(Property(u"TabOrder", &TEdit::GetTabOrder, &TEdit::SetTabOrder), -1),
                    Property(u"Text", &TEdit::GetText, &TEdit::SetText),
                    Property(u"OnClick", &TEdit::GetOnClick, &TEdit::SetOnClick)})

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {}

TEdit::~TEdit() = default;

void TEdit::SelectAll()
{
    // Without a peer the call has no effect, and the request is not remembered for a later one.
    if (TControlPeer* peer = GetPeer())
        peer->SelectText(0, -1);
}

PUBLISHED_TABLE(TLabel, Fields{}, Methods{},
                Properties{
                    WithDefault(Property(u"AutoSize", &TLabel::GetAutoSize, &TLabel::SetAutoSize), 1),
                    Property(u"Caption", &TLabel::GetCaption, &TLabel::SetCaption),
                    Property(u"Font", &TLabel::GetFont, &TLabel::SetFont),
                    WithDefault(Property(u"ParentFont", &TLabel::GetParentFont, &TLabel::SetParentFont), 1),
                    Property(u"OnClick", &TLabel::GetOnClick, &TLabel::SetOnClick)})

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {}

void TLabel::SetAutoSize(bool value)
{
    // Only the flag changes here; the size follows when AdjustBounds is next called with a canvas.
    FAutoSize = value;
    Invalidate();
}

void TLabel::Paint(TCanvas& canvas)
{
    // The background is filled first because TextRect draws the text on a transparent background.
    canvas.Brush()->Color = GetColor();
    canvas.FillRect(GetClientRect());
    canvas.Font()->Assign(*GetFont());
    canvas.TextRect(GetClientRect(), 0, 0, GetCaption());
}

void TLabel::AdjustBounds(TCanvas& canvas)
{
    // An empty caption keeps the present size instead of shrinking the label to nothing.
    if (!FAutoSize || GetCaption().empty())
        return;
    // TextExtent measures in the canvas's font, so the label's font has to be set first.
    canvas.Font()->Assign(*GetFont());
    const TSize size = canvas.TextExtent(GetCaption());
    // The top-left corner stays put: a caption measuring 40 by 13 in a label at (8, 20) gives
    // bounds 8, 20, 40, 13.
    SetBounds(GetLeft(), GetTop(), size.cx, size.cy);
}

TLabel::~TLabel() = default;
