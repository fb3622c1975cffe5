// Forms and the application object.
#pragma once

#include "Controls.hpp"

#include <exception>

enum TPosition : std::uint8_t
{
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};
template <> VCL_API PTypeInfo TypeInfoOf<TPosition>();

class TForm;

// Reads a form's resource once the most derived constructor has finished: only then does the object
// have its final class and its fields. The form constructor's default argument makes it a temporary
// of the creating expression, whose destructor runs at the end of that expression. So that a form
// whose resource cannot be read is freed before the exception leaves, create it into its owner
// pointer in that same expression (std::make_unique, a unique_ptr declaration, a local object) or
// through its class's Create; a bare new-expression would lose it.
class VCL_API TFormResourceLoad
{
public:
    TFormResourceLoad() = default;
    TFormResourceLoad(const TFormResourceLoad&) = delete;
    TFormResourceLoad& operator=(const TFormResourceLoad&) = delete;
    // Raises what reading the resource raised; nothing is read when construction failed.
    ~TFormResourceLoad() noexcept(false);

private:
    friend class TForm;
    TForm* FForm = nullptr;
    int FUncaught = std::uncaught_exceptions();
};

class VCL_API TForm : public TWinControl
{
    PUBLISHED_CLASS(TForm, TWinControl);

public:
    // Creates the form and fills it from its form resource: RT_RCDATA named by the class name in
    // upper case, in the module that holds the class (or that module's resource library). Raises
    // EResNotFound when there is none, except for TForm itself. A derived class with a constructor
    // of its own passes a TFormResourceLoad through as its own default argument.
    explicit TForm(TComponent* owner, TFormResourceLoad&& load = TFormResourceLoad());
    // Creates an empty form; no resource is read.
    TForm(TComponent* owner, int dummy);
    ~TForm() override;

    using TControl::GetCaption;
    using TControl::GetFont;
    using TControl::SetCaption;
    using TControl::SetFont;

    // Shows the form and runs the window backend's modal loop until ModalResult is not mrNone;
    // returns it. Raises EInvalidOperation when the form is visible already.
    int ShowModal();
    // Asks CloseQuery; when it agrees, a modal form gets ModalResult mrCancel, which ends the modal
    // loop, and another form is hidden.
    void Close();
    // Whether the form may close now (the title bar's close, Close); true unless a derived form says
    // otherwise, e.g. after asking the user to save.
    virtual bool CloseQuery();
    // Enter in a control that does not take it itself. No control of a form is its default button,
    // so this does nothing unless a derived form says otherwise.
    virtual void ReturnPressed();
    // Shows the form without a loop of its own (the window backend's loop of a modal form, or of
    // the program, runs it), and hides it.
    void Show();
    void Hide();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool IsModal() const { return FModal; }

    bool GetOldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool value) { FOldCreateOrder = value; }
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    bool GetScaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
    int GetTextHeight() const { return FTextHeight; }
    void SetTextHeight(int value) { FTextHeight = value; }

    // The client area's size as the window backend shows it: the backend tells of each change
    // (the user sizing the window), after which Resize lays the form out; 0 before it is shown.
    int GetClientWidth() const { return FClientWidth; }
    int GetClientHeight() const { return FClientHeight; }
    void ClientSizeChanged(int width, int height);
    virtual void Resize();

private:
    friend class TFormResourceLoad;
    void ReadFormResource();

    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FOldCreateOrder = false;
    TPosition FPosition = poDefaultPosOnly;
    bool FScaled = true;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    int FClientWidth = 0;
    int FClientHeight = 0;
};

// A windowed control whose content can be larger than the control: scroll bars show where it is,
// and the content is painted and takes the mouse in its own coordinates, moved by the scroll
// position.
class VCL_API TScrollingWinControl : public TWinControl
{
    PUBLISHED_CLASS(TScrollingWinControl, TWinControl);

public:
    explicit TScrollingWinControl(TComponent* owner);
    ~TScrollingWinControl() override;

    // The content's size; the scroll bars show while it is larger than the control's client area.
    int GetRangeWidth() const { return FRangeWidth; }
    int GetRangeHeight() const { return FRangeHeight; }
    void SetRange(int width, int height);
    // The content's point at the client area's top-left corner; the backend keeps it within the
    // range, and a backend without windows leaves it as set.
    int GetScrollX() const { return FScrollX; }
    int GetScrollY() const { return FScrollY; }
    void ScrollTo(int x, int y);

private:
    int FRangeWidth = 0;
    int FRangeHeight = 0;
    int FScrollX = 0;
    int FScrollY = 0;
};

// The application: owner of the forms and dialogs that have no other, and the event dispatch's
// handling of exceptions.
class VCL_API TApplication : public TComponent
{
    PUBLISHED_CLASS(TApplication, TComponent);

public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Called inside a catch block where an exception leaves an event handler: an Exception is
    // reported through the window backend (EAbort silently) and the program goes on; anything else
    // goes on to the caller.
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
};

VCL_API extern TApplication* Application;
