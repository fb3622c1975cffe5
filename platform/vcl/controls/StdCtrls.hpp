// Standard controls: check box, combo box, edit box and label.
#pragma once

#include "Controls.hpp"

// A box that is ticked or not. OnClick runs on every change of state, whether the user clicks the
// box or code sets Checked.
class VCL_API TCheckBox : public TWinControl
{
    PUBLISHED_CLASS(TCheckBox, TWinControl);

public:
    explicit TCheckBox(TComponent* owner);
    ~TCheckBox() override;

    using TControl::GetCaption;
    using TControl::GetFont;
    using TControl::GetOnClick;
    using TControl::GetParentFont;
    using TControl::SetCaption;
    using TControl::SetFont;
    using TControl::SetOnClick;
    using TControl::SetParentFont;

    bool GetChecked() const { return FChecked; }
    void SetChecked(bool value);
    // What a user's click does: toggles the state.
    void Click() override;

private:
    bool FChecked = false;
};

enum TComboBoxStyle : std::uint8_t
{
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable,
};
template <> VCL_API PTypeInfo TypeInfoOf<TComboBoxStyle>();

// A text field with a list of items to choose from; with csDropDownList only items can be chosen.
class VCL_API TComboBox : public TWinControl
{
    PUBLISHED_CLASS(TComboBox, TWinControl);

public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    using TControl::GetFont;
    using TControl::GetOnClick;
    using TControl::GetParentFont;
    using TControl::SetFont;
    using TControl::SetOnClick;
    using TControl::SetParentFont;
    const String& GetText() const { return TControl::GetText(); }
    // Selects the item of that text if there is one, and no item otherwise.
    void SetText(const String& value) override;

    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle value) { FStyle = value; }
    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* value);
    // The items as the window shows them: a change made through GetItems() is shown after this.
    void ItemsChanged() { Invalidate(); }
    // The index of the chosen item, -1 for none; choosing an item shows its text.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    // What a user's choice of an item does: chooses it, then runs OnSelect.
    void Select(int index);
    TNotifyEvent GetOnSelect() const { return FOnSelect; }
    void SetOnSelect(const TNotifyEvent& value) { FOnSelect = value; }
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value) { FItemHeight = value; }
    // How many items the dropped list shows at most; fewer items give a shorter list.
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);

private:
    TComboBoxStyle FStyle = csDropDown;
    std::unique_ptr<TStrings> FItems;
    int FItemIndex = -1;
    int FItemHeight = 13;
    int FDropDownCount = 8;
    TNotifyEvent FOnSelect;
};

// A one-line text field.
class VCL_API TEdit : public TWinControl
{
    PUBLISHED_CLASS(TEdit, TWinControl);

public:
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    using TControl::GetFont;
    using TControl::GetOnClick;
    using TControl::GetParentFont;
    using TControl::GetText;
    using TControl::SetFont;
    using TControl::SetOnClick;
    using TControl::SetParentFont;
    using TControl::SetText;

    // Selects the whole text, as the window shows it.
    void SelectAll();
};

// A caption without a window of its own. With AutoSize it fits its size to the text where a window
// backend measures it; the headless backend measures no text, so the size stays as set.
class VCL_API TLabel : public TGraphicControl
{
    PUBLISHED_CLASS(TLabel, TGraphicControl);

public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;

    using TControl::GetCaption;
    using TControl::GetFont;
    using TControl::GetOnClick;
    using TControl::GetParentFont;
    using TControl::SetCaption;
    using TControl::SetFont;
    using TControl::SetOnClick;
    using TControl::SetParentFont;

    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    // The caption in the label's font from the top-left corner on the parent's colour, cut off at
    // the label's edges.
    void Paint(TCanvas& canvas) override;
    // With AutoSize the label takes the size of its caption.
    void AdjustBounds(TCanvas& canvas) override;

private:
    bool FAutoSize = true;
};
