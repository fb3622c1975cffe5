// Controls: what a form shows. The controls keep their state in these objects; a window backend
// shows them.
#pragma once

#include "Canvas.hpp"
#include "Classes.hpp"
#include "Graphics.hpp"
#include "VclApi.hpp"

#include <initializer_list>
#include <memory>
#include <vector>

// The result with which a modal form ends; 0 while it runs.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

class TWinControl;

// The modifier keys held with a key or mouse action.
enum TShiftStateItem : std::uint8_t
{
    ssShift,
    ssAlt,
    ssCtrl
};

class TShiftState
{
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateItem> members)
    {
        for (auto m : members)
            FBits |= static_cast<std::uint8_t>(1u << m);
    }
    constexpr bool Contains(TShiftStateItem m) const { return FBits >> m & 1u; }
    constexpr TShiftState& operator<<(TShiftStateItem m)
    {
        FBits |= static_cast<std::uint8_t>(1u << m);
        return *this;
    }
    constexpr bool operator==(const TShiftState& o) const { return FBits == o.FBits; }
    constexpr bool operator!=(const TShiftState& o) const { return FBits != o.FBits; }

private:
    std::uint8_t FBits = 0;
};

// Virtual key codes of the keys a control may handle, as the OS numbers them.
constexpr std::uint16_t vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkEscape = 0x1B, vkLeft = 0x25,
                        vkUp = 0x26, vkRight = 0x27, vkDown = 0x28, vkDelete = 0x2E;

enum TMouseButton : std::uint8_t
{
    mbLeft,
    mbRight,
    mbMiddle
};

// What a window backend attaches to a control that it shows: the control tells it of each change of
// what it shows and of its end. Controls without a backend's peer (headless) tell nobody.
class VCL_API TControlPeer : private TUncopyable
{
public:
    virtual ~TControlPeer();

    // The control's state changed: its window shows it anew (an OS control's text and state, or a
    // repaint).
    virtual void Changed() = 0;
    // The control is being freed; the peer lets go of it and frees what it made for it.
    virtual void ControlDestroying() = 0;
    // Gives the control's window the keyboard focus; whether it has it.
    virtual void SetFocus();
    virtual bool Focused() const;
    // Selects `length` characters of a text field's window from `start` (-1: to the end).
    virtual void SelectText(int start, int length);
};

// The modifier keys held now, as the window backend in use knows them (none in the headless one).
VCL_API TShiftState GetShiftState();

class VCL_API TControl : public TComponent
{
    PUBLISHED_CLASS(TControl, TComponent);

public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* value);

    int GetLeft() const { return FLeft; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    int GetTop() const { return FTop; }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    int GetWidth() const { return FWidth; }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    int GetHeight() const { return FHeight; }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    void SetBounds(int left, int top, int width, int height);
    // (0, 0, Width, Height): the control's own coordinates.
    TRect GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value);

    // What a user's click does: runs OnClick.
    virtual void Click();

    // Draws the control on the canvas, in its own coordinates. A control without a window of its
    // own is painted by its parent, in the parent's order of controls; a windowed control that the
    // backend shows in a window of the backend's own class paints its background here.
    virtual void Paint(TCanvas& canvas);
    // Fits the bounds to the content where the control sizes itself; the canvas measures text.
    virtual void AdjustBounds(TCanvas& canvas);
    // The user's mouse, in the control's coordinates. While a button is down the control that
    // took the press gets the moves and the release, wherever the mouse is.
    virtual void MouseDown(TMouseButton button, int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(TMouseButton button, int x, int y);
    // The mouse has left the control (after moves over it).
    virtual void MouseLeave();

    // The backend's peer of a shown control, or nullptr.
    TControlPeer* GetPeer() const { return FPeer; }
    void SetPeer(TControlPeer* peer) { FPeer = peer; }
    // Tells the peer that what the control shows changed.
    void Invalidate();

    // The background colour; for a control without a colour of its own, its parent's.
    TColor GetColor() const;
    void SetColor(TColor value);

    // The control's font; while ParentFont is set it follows the parent's font.
    TFont* GetFont() const { return FFont.get(); }

    // Streamed children are put on the control that contains them.
    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override;

protected:
    // The text of the control; each kind publishes it as Caption or as Text.
    const String& GetCaption() const { return FText; }
    void SetCaption(const String& value) { SetText(value); }
    const String& GetText() const { return FText; }
    virtual void SetText(const String& value);

    void SetFont(TFont* value);
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool value);

    TNotifyEvent GetOnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent& value) { FOnClick = value; }

private:
    friend class TWinControl;
    void FontChanged();
    void ParentFontChanged();

    TWinControl* FParent = nullptr;
    TControlPeer* FPeer = nullptr;
    TColor FColor = clDefault; // clDefault: the parent's
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    String FText;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FUpdatingFromParent = false;
    TNotifyEvent FOnClick;
};

// A control with a window of its own: it can hold other controls and take the keyboard focus.
class VCL_API TWinControl : public TControl
{
    PUBLISHED_CLASS(TWinControl, TControl);

public:
    explicit TWinControl(TComponent* owner);
    // Frees the controls it still holds.
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // In the order they were put on this control, which is the order of painting.
    TControl* Controls(int index) const { return FControls.at(static_cast<std::size_t>(index)); }

    // The position in the parent's keyboard focus order; -1 without a parent.
    int GetTabOrder() const;
    void SetTabOrder(int value);
    // The windowed children in focus order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    // Whether Tab stops at the control; the first such control of a form has the focus when it
    // opens. A control that has no text field or state of its own for the keyboard says false.
    virtual bool GetTabStop() const { return true; }

    // Gives the control the keyboard focus; a control without a backend's window has none.
    void SetFocus();
    bool Focused() const;
    // A key pressed while the control has the focus; a control that handles it sets `key` to 0.
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    // Whether the control takes the keys, arrow keys too, while it has the focus, which a click on
    // it then gives it (a control of the backend's own window; the OS's controls take their own).
    virtual bool WantsKeys() const { return false; }

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    int FTabOrder = -1; // wanted position, kept until there is a parent
};

// A control without a window of its own, painted by its parent.
class VCL_API TGraphicControl : public TControl
{
    PUBLISHED_CLASS(TGraphicControl, TControl);

public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
};
