// The OS windows of windowed controls (Windows build). Each kind of windowed control describes its
// window, as a control describes its window to the class library: the OS window class and styles,
// how the control's state goes into the window, and how the window's notifications come back. A
// description registered for a control class serves that class and the classes derived from it
// that have none of their own. A windowed control of a class without one gets a window of the
// backend's own class, which paints the control (Paint) and its controls without windows, in
// their order, and passes the mouse to them (MouseDown, MouseMove, MouseUp).
#pragma once

#include "Controls.hpp"
#include "VclApi.hpp"

#include <windows.h>

#include <memory>
#include <string>

struct TCreateParams
{
    // An OS class ("BUTTON") or one the description registers itself.
    std::wstring WinClassName;
    // Besides WS_CHILD, WS_CLIPSIBLINGS, and WS_VISIBLE and WS_TABSTOP as the control says, which
    // the backend adds.
    DWORD Style = 0;
    DWORD ExStyle = 0;
};

class VCL_API TControlWindowClass : private TUncopyable
{
public:
    virtual ~TControlWindowClass();

    virtual void CreateParams(TWinControl& control, TCreateParams& params) const = 0;
    // Puts the control's state into the window: once it is created, and after each change of the
    // control. The backend has set position, size, visibility, enabled state and font already.
    virtual void UpdateWindow(TWinControl& control, HWND window) const;
    // A notification of the window to its parent: WM_COMMAND (the code in HIWORD(wParam)) or
    // WM_NOTIFY. Takes the window's state into the control and runs its handlers; an exception goes
    // to the application's event dispatch.
    virtual void Notification(TWinControl& control, HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) const;
};

VCL_API void RegisterControlWindowClass(TClass controlClass,
                                        std::shared_ptr<const TControlWindowClass> windowClass);

// The window that shows a control (a windowed control's own, a graphic control's parent's), or
// nullptr while the control is not shown.
VCL_API HWND ControlWindow(const TControl& control);

// The control's text as the window shows it, and the reverse.
VCL_API std::wstring WindowText(HWND window);
VCL_API const wchar_t* WideChars(const String& s);
VCL_API String FromWide(const std::wstring& s);
