// Controls: what a form shows. The controls keep their state in these objects; a window backend
// shows them.
#pragma once

#include "Classes.hpp"
#include "Graphics.hpp"
#include "VclApi.hpp"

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

class VCL_API TControl : public TComponent
{
    PUBLISHED_CLASS(TControl, TComponent);

public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* value);

    int GetLeft() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int GetTop() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    int GetWidth() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int GetHeight() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    // What a user's click does: runs OnClick.
    virtual void Click();

    // Streamed children are put on the control that contains them.
    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override;

protected:
    // The text of the control; each kind publishes it as Caption or as Text.
    const String& GetCaption() const { return FText; }
    void SetCaption(const String& value) { FText = value; }
    const String& GetText() const { return FText; }
    virtual void SetText(const String& value) { FText = value; }

    // The control's font; while ParentFont is set it follows the parent's font.
    TFont* GetFont() const { return FFont.get(); }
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
