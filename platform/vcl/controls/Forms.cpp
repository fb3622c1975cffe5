// Forms: creation from the form resource, and modal showing.
#include "Forms.hpp"

#include "FormReader.hpp"
#include "SysInit.hpp"
#include "TypInfo.hpp"
#include "WindowBackend.hpp"

#include <algorithm>

// Fills a form from the resource named after its class and shows it, modally or not, through the
// window backend. The load object given to the constructor notes the form and reads the resource
// in its own destructor, so after TForm's constructor has returned. A modal run ends with a result
// in FModalResult; otherwise showing and hiding set the visible flag and then call the backend.
DEFINE_ENUM_TYPE_INFO(TPosition, u"poDesigned", u"poDefault", u"poDefaultPosOnly", u"poDefaultSizeOnly",
                      u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter", u"poOwnerFormCenter")

PUBLISHED_TABLE(
    TForm, Fields{}, Methods{},
    Properties{
        Property(u"Caption", &TForm::GetCaption, &TForm::SetCaption),
        WithDefault(Property(u"Color", &TForm::GetColor, &TForm::SetColor), clBtnFace),
        Property(u"Font", &TForm::GetFont, &TForm::SetFont),
        WithDefault(Property(u"OldCreateOrder", &TForm::GetOldCreateOrder, &TForm::SetOldCreateOrder), 0),
        WithDefault(Property(u"Position", &TForm::GetPosition, &TForm::SetPosition), poDefaultPosOnly),
        WithDefault(Property(u"Scaled", &TForm::GetScaled, &TForm::SetScaled), 1),
        WithDefault(Property(u"Visible", &TForm::GetVisible, &TForm::SetVisible), 0),
        Property(u"PixelsPerInch", &TForm::GetPixelsPerInch, &TForm::SetPixelsPerInch),
        Property(u"TextHeight", &TForm::GetTextHeight, &TForm::SetTextHeight)})

TFormResourceLoad::~TFormResourceLoad() noexcept(false)
{
    // A count other than FUncaught means an exception is unwinding the stack: the form may be half
    // built, and a second exception leaving this destructor would end the program. Otherwise a
    // failed read may throw, hence noexcept(false).
    if (FForm && std::uncaught_exceptions() == FUncaught)
        FForm->ReadFormResource();
}

TForm::TForm(TComponent* owner, TFormResourceLoad&& load) : TForm(owner, 0)
{
    load.FForm = this;
}

TForm::TForm(TComponent* owner, int /*dummy*/) : TWinControl(owner)
{
    // Visible and the colour match the defaults in the property table above; change them together.
    SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
}

TForm::~TForm() = default;

void TForm::ReadFormResource()
{
    const TClass cls = ClassType();
    // A plain TForm has no resource of its own. A descendant called TMainForm looks for TMAINFORM,
    // starting from the module that holds the class, so forms in other loaded modules find theirs.
    if (cls == ClassOf<TForm>())
        return;
    const String name = UpperCase(cls->Name);
    const HINST module = FindClassHInstance(cls);
    TResourceBytes resource;
    if (!module || !FindModuleResource(FindResourceHInstance(module), TResId::Of(RT_RCDATA_ID),
                                       TResId::Of(name), -1, resource))
        throw EResNotFound(u"Resource " + name + u" not found");
    ReadRootComponent(this, resource.Data, resource.Size);
}

int TForm::ShowModal()
{
    if (FModal || GetVisible())
        throw EInvalidOperation(u"Cannot make a visible window modal");
    struct TModalState
    {
        explicit TModalState(TForm& form) : Form(form)
        {
            Form.FModal = true;
            Form.SetVisible(true);
        }
        // As a destructor this also runs when RunModal throws, so the form is hidden and can be
        // shown modally again.
        ~TModalState()
        {
            Form.SetVisible(false);
            Form.FModal = false;
        }
        TForm& Form;
    } state(*this);
    FModalResult = mrNone;
    WindowBackend().RunModal(*this);
    return FModalResult;
}

bool TForm::CloseQuery()
{
    return true;
}

void TForm::ReturnPressed() {}

void TForm::Close()
{
    if (!CloseQuery())
        return;
    // A modal form only gets its result here; hiding it is left to ShowModal once RunModal
    // returns.
    if (FModal)
        FModalResult = mrCancel;
    else
        Hide();
}

void TForm::Show()
{
    SetVisible(true);
    WindowBackend().ShowForm(*this);
}

void TForm::Hide()
{
    SetVisible(false);
    WindowBackend().HideForm(*this);
}

void TForm::ClientSizeChanged(int width, int height)
{
    if (width == FClientWidth && height == FClientHeight)
        return;
    // Stored before Resize runs, so an override sees the new size.
    FClientWidth = width;
    FClientHeight = height;
    Resize();
}

void TForm::Resize() {}

PUBLISHED_TABLE(TScrollingWinControl)

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetRange(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FRangeWidth && height == FRangeHeight)
        return;
    FRangeWidth = width;
    FRangeHeight = height;
    Invalidate();
}

void TScrollingWinControl::ScrollTo(int x, int y)
{
    // Clamped before the comparison, so a scroll to -5 while at 0 counts as no change and causes
    // no repaint.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x == FScrollX && y == FScrollY)
        return;
    FScrollX = x;
    FScrollY = y;
    Invalidate();
}
