// The Win32 backend: forms are top-level windows of the backend's own class, windowed controls the
// OS's controls as their descriptions give them, controls without windows are painted by their
// parent; ShowModal runs the OS message loop, TOpenDialog the OS's open-file dialog.
#include "Dialogs.hpp"
#include "Forms.hpp"
#include "Win32Internal.hpp"
#include "WindowBackend.hpp"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Shows forms and controls as OS windows and carries the OS's messages back to them.
// CreateWindowOf walks a form's control tree and gives each control a peer, which the backend owns
// and the control points to. Changes in a control reach its window through the peer's Changed;
// messages reach the control through WindowProc, which finds the peer by window handle. The
// Updating flag stops the two directions from answering each other. When a control is destroyed,
// its peer detaches from it first and then has the backend delete it.
constexpr const wchar_t* OwnWindowClass = L"TVclWindow";
constexpr int FirstChildId = 100; // clear of IDOK and IDCANCEL, which Enter and Esc send

// A local static is built at first use, so a class can be registered at any time, even while other
// static objects are being set up.
std::unordered_map<TClass, std::shared_ptr<const TControlWindowClass>>& WindowClasses()
{
    static std::unordered_map<TClass, std::shared_ptr<const TControlWindowClass>> classes;
    return classes;
}

// Climbs from the control's class to its ancestors, so a derived class without a description of
// its own uses the nearest registered one. With nullptr the control gets the backend's own window
// class.
const TControlWindowClass* WindowClassOf(const TControl& control)
{
    for (TClass c = control.ClassType(); c; c = c->ClassParent()) {
        const auto it = WindowClasses().find(c);
        if (it != WindowClasses().end())
            return it->second.get();
    }
    return nullptr;
}

// A handler's exception goes to the application's event dispatch; none crosses the OS's frames.
template <class F> void Dispatch(F&& action)
{
    try {
        action();
    } catch (...) {
        try {
            Application->HandleException(nullptr);
        } catch (...) {
            // Not an exception of the platform: nothing on the OS's side could take it.
        }
    }
}

// A scrolling control's bars: the OS shows a bar while the range is larger than the page, and
// keeps the position within it, which the control then takes.
void UpdateScrollBars(TScrollingWinControl& control, HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // The OS's maximum is inclusive, hence range - 1. With range 500 and page 200 the maximum is
    // 499 and the last reachable position 300. The position is read back because the OS may have
    // limited it.
    const auto bar = [window](int which, int range, int page, int position) {
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        std::max(range - 1, 0),
                        static_cast<UINT>(std::max(page, 0)),
                        position,
                        0};
        SetScrollInfo(window, which, &info, TRUE);
        info.fMask = SIF_POS;
        GetScrollInfo(window, which, &info);
        return info.nPos;
    };
    // The vertical bar narrows the page of the horizontal one, and the other way round: twice.
    int x = 0, y = 0;
    // A horizontal bar that appears lowers client.bottom for the vertical one in the same round; a
    // vertical bar that appears narrows client.right only for the next round.
    for (int round = 0; round < 2; ++round) {
        GetClientRect(window, &client);
        x = bar(SB_HORZ, control.GetRangeWidth(), client.right, control.GetScrollX());
        y = bar(SB_VERT, control.GetRangeHeight(), client.bottom, control.GetScrollY());
    }
    if (x != control.GetScrollX() || y != control.GetScrollY())
        control.ScrollTo(x, y);
}

// The position a scroll bar's request asks for.
int ScrollRequest(HWND window, int which, WPARAM request)
{
    // SIF_ALL also fetches nTrackPos, the full 32-bit drag position; the message itself carries
    // only 16 bits of it.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, which, &info);
    // A page step leaves one line of overlap and is never smaller than a line: a page of 200 moves
    // by 184.
    const int line = 16, page = std::max<int>(static_cast<int>(info.nPage) - line, line);
    // The horizontal requests have the same numbers as these vertical ones, so one switch serves
    // both bars.
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return info.nPos - line;
    case SB_LINEDOWN:
        return info.nPos + line;
    case SB_PAGEUP:
        return info.nPos - page;
    case SB_PAGEDOWN:
        return info.nPos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return info.nTrackPos;
    case SB_TOP:
        return info.nMin;
    case SB_BOTTOM:
        return info.nMax;
    default:
        return info.nPos;
    }
}

class TWin32Backend;
TWin32Backend& Backend();

// The peer of a windowed control: its window, and the font the window shows.
class TWindowPeer final : public TControlPeer
{
public:
    TWindowPeer(TWinControl& control, const TControlWindowClass* description)
        : Control(&control), Description(description)
    {}
    ~TWindowPeer() override;

    void Changed() override;
    void ControlDestroying() override;
    void SetFocus() override
    {
        if (Window)
            ::SetFocus(Window);
    }
    bool Focused() const override
    {
        HWND focus = GetFocus();
        // A control such as a combo box keeps the focus in a child window of its own, which counts
        // as well.
        return Window && focus && (focus == Window || IsChild(Window, focus));
    }
    void SelectText(int start, int length) override
    {
        // An end of -1 means the end of the text, so a negative length selects everything from
        // start on. Start 2 with length 3 selects from 2 to 5.
        if (Window)
            SendMessageW(Window, EM_SETSEL, static_cast<WPARAM>(start),
                         length < 0 ? static_cast<LPARAM>(-1) : static_cast<LPARAM>(start + length));
    }

    // Becomes null in ControlDestroying; Changed and WindowProc check it before they touch the
    // control.
    TWinControl* Control;
    const TControlWindowClass* Description; // nullptr: the backend's own class
    HWND Window = nullptr;
    // Owned by the peer: WM_SETFONT does not hand the font over, so the peer must delete it.
    HFONT Font = nullptr;
    LOGFONTW FontDescription{};
    HWND SavedFocus = nullptr;    // a form's focused control while it is inactive
    TControl* Captured = nullptr; // the control that took the mouse press
    TControl* Hot = nullptr;      // the control that got the last mouse move
    bool TrackingLeave = false;   // the OS reports when the mouse leaves the window
    // Set while the backend writes to the window and while a notification from it is handled. It
    // keeps a change from being sent back to where it came from.
    bool Updating = false;
};

// The peer of a control without a window: its parent's window repaints where it was and is.
class TGraphicPeer final : public TControlPeer
{
public:
    explicit TGraphicPeer(TControl& control) : Control(&control) {}
    void Changed() override;
    void ControlDestroying() override;

    TControl* Control;
    RECT Shown{}; // the bounds last painted, in the parent's coordinates
    bool Adjusting = false;
};

class TWin32Backend final : public TWindowBackend
{
public:
    TWin32Backend() { RegisterStandardControlWindows(); }

    // Tries out whether windows can be made at all. The probe is never entered in FWindows, so
    // WindowProc leaves its messages to the OS's default handling.
    bool Available(String& why)
    {
        if (!RegisterOwnClass()) {
            why = u"the window class cannot be registered";
            return false;
        }
        // Without a display the OS makes no windows.
        HWND probe = CreateWindowExW(0, OwnWindowClass, L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        if (!probe) {
            why = u"no display is available to show windows on";
            return false;
        }
        DestroyWindow(probe);
        return true;
    }

    void RunModal(TForm& form) override
    {
        TWindowPeer& peer = ShowWindows(form);
        // The owner windows, the other windows of the thread, wait while the form is up.
        std::vector<HWND> disabled;
        // Collects only windows that are visible and enabled now. Windows an outer modal form has
        // already disabled are left out, so ending the inner form does not enable them too early.
        EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
        disabled.erase(std::remove(disabled.begin(), disabled.end(), peer.Window), disabled.end());
        for (HWND w : disabled)
            EnableWindow(w, FALSE);
        SetForegroundWindow(peer.Window);
        SetActiveWindow(peer.Window);
        FocusFirst(peer);
        // From here on, dialogs and further forms opened by handlers are owned by this window.
        FModal.push_back(peer.Window);

        MSG msg;
        while (form.GetModalResult() == mrNone) {
            // No window filter: the thread's other windows are disabled but still have to be
            // painted.
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                // The program is ending: the quit goes on to the outer loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                // Gives the form a result as well, so that its caller sees a cancelled form rather
                // than one still running.
                form.SetModalResult(mrCancel);
                break;
            }
            if (got == -1)
                break;
            if (SelectAllShortcut(msg))
                continue;
            // Handles Tab, arrows, Enter and Esc between the controls. A message it has taken is
            // already dispatched and must not be dispatched again.
            if (!IsDialogMessageW(peer.Window, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        FModal.pop_back();
        // Owners come back before the form goes, so that one of them becomes active.
        for (HWND w : disabled)
            if (IsWindow(w))
                EnableWindow(w, TRUE);
        // Handlers run by the loop may have removed the peer. Only its address is compared before
        // the window is touched.
        if (form.GetPeer() == &peer)
            ShowWindow(peer.Window, SW_HIDE);
    }

    bool ExecuteOpenDialog(TOpenDialog& dialog) override
    {
        // Works on a copy, so a cancelled dialog leaves the proposed name as it was.
        String fileName = dialog.GetFileName();
        if (!OsFileDialog(false, OwnerWindow(), dialog.GetFilter(), String(), fileName))
            return false;
        dialog.SetFileName(fileName);
        return true;
    }

    bool MessageDialog(const String& text, TMsgDlgType type, bool yesNo, bool cancel, int& result) override
    {
        result = OsMessageDialog(text, type, yesNo, cancel);
        return true;
    }

    bool ExecuteSaveDialog(const String& filter, const String& defaultExt, String& fileName) override
    {
        return OsSaveFileDialog(filter, defaultExt, fileName);
    }

    void ShowException(const Exception& e) override
    {
        String text = e.Message;
        if (!text.empty() && text.back() != u'.')
            text += u'.';
        MessageBoxW(OwnerWindow(), WideChars(text), ProgramTitle().c_str(), MB_OK | MB_ICONERROR);
    }

    void ShowForm(TForm& form) override
    {
        TWindowPeer& peer = ShowWindows(form);
        FocusFirst(peer);
    }

    void HideForm(TForm& form) override
    {
        if (auto* peer = dynamic_cast<TWindowPeer*>(form.GetPeer()); peer && peer->Window)
            ShowWindow(peer->Window, SW_HIDE);
    }

    TShiftState ShiftState() const override
    {
        // GetKeyState is negative while the key is down. It tells the state as of the message
        // being handled, not of this instant.
        TShiftState shift;
        if (GetKeyState(VK_SHIFT) < 0)
            shift << ssShift;
        if (GetKeyState(VK_CONTROL) < 0)
            shift << ssCtrl;
        if (GetKeyState(VK_MENU) < 0)
            shift << ssAlt;
        return shift;
    }

    String ClipboardText() override
    {
        String text;
        if (!OpenClipboard(OwnerWindow()))
            return text;
        // The handle still belongs to the clipboard: it is unlocked after the copy but not freed.
        // Without text on the clipboard the result stays empty.
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
            if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                // The OS's text ends at its NUL, within the block it allocated.
                const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
                std::size_t length = 0;
                while (length < limit && chars[length])
                    ++length;
                text = FromWide(std::wstring(chars, length));
                GlobalUnlock(data);
            }
        CloseClipboard();
        return text;
    }

    void SetClipboardText(const String& text) override
    {
        // The clipboard needs an owner window for SetClipboardData to take the text.
        if (!OpenClipboard(OwnerWindow()))
            throw EInvalidOperation(u"The clipboard cannot be opened");
        EmptyClipboard();
        // Includes the closing NUL that the format requires: 3 characters take 8 bytes.
        const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        bool given = false;
        if (block) {
            if (void* p = GlobalLock(block)) {
                std::memcpy(p, text.c_str(), bytes);
                GlobalUnlock(block);
                // Once the clipboard accepts the block, the OS owns it. Only a block that was not
                // accepted is freed here.
                given = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
            }
            if (!given)
                GlobalFree(block);
        }
        // Closed before the throw below, because an open clipboard would shut out other programs.
        CloseClipboard();
        if (!given)
            throw EInvalidOperation(u"The clipboard did not take the text");
    }

    TWindowPeer* PeerOf(HWND window) const
    {
        const auto it = FWindows.find(window);
        return it == FWindows.end() ? nullptr : it->second;
    }

    void Forget(TControlPeer* peer)
    {
        const auto it =
            std::find_if(FPeers.begin(), FPeers.end(),
                         [peer](const std::unique_ptr<TControlPeer>& p) { return p.get() == peer; });
        if (it == FPeers.end())
            return;
        // Removed from the map before the window is destroyed, so the window's last messages find
        // no peer and get the default handling.
        if (auto* w = dynamic_cast<TWindowPeer*>(peer))
            FWindows.erase(w->Window);
        // The peer goes last: the caller may be its own member function.
        std::unique_ptr<TControlPeer> doomed = std::move(*it);
        // Erases the emptied slot; the peer itself is deleted when doomed leaves scope, after both
        // containers are in order.
        FPeers.erase(it);
    }

    // Fonts of windows: made for the control's font, replaced when it changes.
    static void ApplyFont(TWindowPeer& peer)
    {
        HFONT font = CreateFontOf(*peer.Control->GetFont());
        // Zeroed first, because the two descriptions are compared byte by byte, including whatever
        // follows the end of the face name.
        LOGFONTW described{};
        GetObjectW(font, sizeof described, &described);
        if (peer.Font && std::memcmp(&described, &peer.FontDescription, sizeof described) == 0) {
            DeleteObject(font);
            return;
        }
        // The window must hold the new font before the old one is deleted, since until then it
        // still draws with the old one.
        SendMessageW(peer.Window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (peer.Font)
            DeleteObject(peer.Font);
        peer.Font = font;
        peer.FontDescription = described;
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The owner of the OS's dialogs: the innermost modal form, or else the active window.
    HWND OwnerWindow() const { return FModal.empty() ? GetActiveWindow() : FModal.back(); }

    // Ctrl+A selects the whole text of an edit box (a combo box's field too), as edit boxes do from
    // the OS's common controls 6 on; the plain EDIT class of Wine ignores it.
    static bool SelectAllShortcut(const MSG& msg)
    {
        // Alt is ruled out because AltGr reports itself as Ctrl and Alt together and may be typing
        // a character.
        if (msg.message != WM_KEYDOWN || msg.wParam != 'A' || GetKeyState(VK_CONTROL) >= 0 ||
            GetKeyState(VK_MENU) < 0)
            return false;
        wchar_t name[16] = L"";
        GetClassNameW(msg.hwnd, name, 16);
        if (lstrcmpiW(name, L"Edit") != 0)
            return false;
        SendMessageW(msg.hwnd, EM_SETSEL, 0, -1);
        return true;
    }

    static BOOL CALLBACK CollectEnabled(HWND window, LPARAM list)
    {
        if (IsWindowVisible(window) && IsWindowEnabled(window))
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    }

    bool RegisterOwnClass()
    {
        if (FClassRegistered)
            return true;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = OwnWindowClass;
        // A class that already exists under this name counts as registered.
        FClassRegistered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        return FClassRegistered;
    }

    // Creates the windows on the first showing and reuses them afterwards. The form is told its
    // client size here because the size messages sent during creation arrive before the peer is
    // known.
    TWindowPeer& ShowWindows(TForm& form)
    {
        auto* peer = dynamic_cast<TWindowPeer*>(form.GetPeer());
        if (!peer) {
            if (!RegisterOwnClass())
                throw EInvalidOperation(u"The window class cannot be registered");
            peer = &CreateWindowOf(form, nullptr);
            RECT client;
            GetClientRect(peer->Window, &client);
            form.ClientSizeChanged(client.right, client.bottom);
        }
        ShowWindow(peer->Window, SW_SHOW);
        UpdateWindow(peer->Window);
        return *peer;
    }

    // Makes the window of one control and then, by recursion, those of its children. A null parent
    // means a top-level form. The order matters: the window must exist before the font and the
    // description are applied, and before children can name it as their parent.
    TWindowPeer& CreateWindowOf(TWinControl& control, TWindowPeer* parent)
    {
        const TControlWindowClass* description = parent ? WindowClassOf(control) : nullptr;
        auto owned = std::make_unique<TWindowPeer>(control, description);
        TWindowPeer& peer = *owned;
        TCreateParams params;
        if (description)
            description->CreateParams(control, params);
        else
            params.WinClassName = OwnWindowClass;

        int x = control.GetLeft(), y = control.GetTop();
        const int w = control.GetWidth(), h = control.GetHeight();
        DWORD style = params.Style;
        String text;
        HWND owner = nullptr;
        if (!parent) {
            // Holds because ShowWindows is the only caller that passes no parent, and it passes a
            // form.
            auto& form = static_cast<TForm&>(control);
            text = form.GetCaption();
            style |= WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
            owner = OwnerWindow();
            switch (form.GetPosition()) {
            case poScreenCenter:
            case poDesktopCenter:
            case poMainFormCenter:
            case poOwnerFormCenter:
                // The centred positions all use the primary screen: a form 800 wide on a screen of
                // 1920 starts at 560.
                x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
                y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
                break;
            case poDefault:
            case poDefaultPosOnly:
                x = y = static_cast<int>(CW_USEDEFAULT);
                break;
            case poDesigned:
            case poDefaultSizeOnly:
                break;
            }
        } else {
            style |= WS_CHILD | WS_CLIPSIBLINGS;
            if (control.GetVisible())
                style |= WS_VISIBLE;
            if (control.GetTabStop())
                style |= WS_TABSTOP;
            // PaintWindow covers the whole client area, so windows of the own class must leave out
            // their children's areas or they would paint over them.
            if (!description)
                style |= WS_CLIPCHILDREN;
            if (!control.GetEnabled())
                style |= WS_DISABLED;
        }
        // With a single form and no earlier peers the first child gets 101, as the form's peer is
        // already in the list. WindowProc recognises children by their handle, so the number only
        // has to stay clear of IDOK and IDCANCEL.
        const auto id =
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(parent ? FirstChildId + FPeers.size() : 0));
        peer.Window =
            CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), WideChars(text), style, x, y, w, h,
                            parent ? parent->Window : owner, id, GetModuleHandleW(nullptr), nullptr);
        if (!peer.Window)
            throw EInvalidOperation(u"Cannot create a window for " + control.GetName() + u" (error " +
                                    IntToStr(static_cast<std::int64_t>(GetLastError())) + u")");
        // Messages sent during CreateWindowExW came before this entry and got the default
        // handling. From here on, WindowProc reaches the control.
        FWindows[peer.Window] = &peer;
        // Moves only the owning pointer; the peer stays where it is, so the references and the map
        // entry remain valid when the vector grows.
        FPeers.push_back(std::move(owned));
        control.SetPeer(&peer);
        ApplyFont(peer);
        if (description)
            description->UpdateWindow(control, peer.Window);

        // The children in stored order; then the keyboard order of the windowed ones.
        for (int i = 0; i < control.ControlCount(); ++i) {
            TControl* child = control.Controls(i);
            if (auto* windowed = dynamic_cast<TWinControl*>(child))
                CreateWindowOf(*windowed, &peer);
            else
                AttachGraphic(*child);
        }
        // The OS's keyboard order follows the stacking order of sibling windows. Sending A, B and
        // C to the bottom one after another leaves them as A, B, C from top to bottom, which is
        // the focus order.
        for (TWinControl* child : control.TabList())
            if (auto* p = dynamic_cast<TWindowPeer*>(child->GetPeer()))
                SetWindowPos(p->Window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return peer;
    }

    void AttachGraphic(TControl& control)
    {
        auto owned = std::make_unique<TGraphicPeer>(control);
        TGraphicPeer& peer = *owned;
        FPeers.push_back(std::move(owned));
        control.SetPeer(&peer);
        // Fits the control's bounds right away and records them as the area to repaint.
        peer.Changed();
    }

    static void FocusFirst(TWindowPeer& form)
    {
        // The remembered window may have been destroyed while the form was inactive, hence the
        // check; then the first control in keyboard order gets the focus.
        if (form.SavedFocus && IsWindow(form.SavedFocus)) {
            SetFocus(form.SavedFocus);
            return;
        }
        HWND first = GetNextDlgTabItem(form.Window, nullptr, FALSE);
        if (first)
            SetFocus(first);
    }

    bool FClassRegistered = false;
    std::vector<HWND> FModal; // the windows of the modal forms, innermost last
    // The owner of every peer. Controls and FWindows hold plain pointers, so a peer leaves only
    // through Forget, after its control has let go of it.
    std::vector<std::unique_ptr<TControlPeer>> FPeers;
    std::unordered_map<HWND, TWindowPeer*> FWindows;

    friend class TWindowPeer;
};

TWin32Backend& Backend()
{
    static TWin32Backend backend;
    return backend;
}

TWindowPeer::~TWindowPeer()
{
    // Destroying a parent window destroys its child windows too, so this one may already be gone.
    if (Window && IsWindow(Window))
        DestroyWindow(Window);
    // Deleted after the window, which may use the font until its end.
    if (Font)
        DeleteObject(Font);
}

void TWindowPeer::Changed()
{
    // Updating stops the recursion when applying a change alters the control again.
    if (Updating || !Control || !Window)
        return;
    Updating = true;
    Dispatch([this] {
        TWinControl& c = *Control;
        if (c.GetParent()) {
            RECT r;
            GetWindowRect(Window, &r);
            // Turns the two corners from screen to parent coordinates, the ones the control's
            // bounds are kept in.
            MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&r), 2);
            // Moves the window only on a real difference, so a change of text or colour does not
            // cause a move and its repaint.
            if (r.left != c.GetLeft() || r.top != c.GetTop() || r.right - r.left != c.GetWidth() ||
                r.bottom - r.top != c.GetHeight())
                MoveWindow(Window, c.GetLeft(), c.GetTop(), c.GetWidth(), c.GetHeight(), TRUE);
            // The negations reduce the OS's BOOL and the control's bool to comparable truth
            // values. SW_SHOWNA shows the window without activating it.
            if (!IsWindowVisible(Window) != !c.GetVisible())
                ShowWindow(Window, c.GetVisible() ? SW_SHOWNA : SW_HIDE);
        } else if (auto* form = dynamic_cast<TForm*>(&c)) {
            SetTextIfChanged(Window, form->GetCaption());
        }
        if (!IsWindowEnabled(Window) != !c.GetEnabled())
            EnableWindow(Window, c.GetEnabled());
        TWin32Backend::ApplyFont(*this);
        if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(&c))
            UpdateScrollBars(*scrolling, Window);
        if (Description)
            Description->UpdateWindow(c, Window);
        else
            InvalidateRect(Window, nullptr, FALSE);
    });
    Updating = false;
}

void TWindowPeer::ControlDestroying()
{
    // The control is going: nothing may reach it from the window's last messages.
    Control->SetPeer(nullptr);
    Control = nullptr;
    // Deletes this peer, so nothing may follow that uses a member.
    Backend().Forget(this);
}

void TGraphicPeer::Changed()
{
    // Without a parent there is no window to paint on.
    if (Adjusting || !Control || !Control->GetParent())
        return;
    HWND parent = ControlWindow(*Control);
    // The parent's window may not exist yet; AttachGraphic calls this again once it does.
    if (!parent)
        return;
    // Fitting the bounds changes them, which comes back here.
    Adjusting = true;
    Dispatch([this, parent] {
        HDC dc = GetDC(parent);
        {
            // The inner scope ends the canvas before its device context is released.
            TGdiCanvas measure(dc);
            Control->AdjustBounds(measure);
        }
        ReleaseDC(parent, dc);
    });
    Adjusting = false;
    // Shown still holds the old bounds here. The old place is repainted first and then the new
    // one, or a moved control would leave its picture behind.
    InvalidateRect(parent, &Shown, FALSE);
    Shown = RECT{Control->GetLeft(), Control->GetTop(), Control->GetLeft() + Control->GetWidth(),
                 Control->GetTop() + Control->GetHeight()};
    InvalidateRect(parent, &Shown, FALSE);
}

void TGraphicPeer::ControlDestroying()
{
    if (Control->GetParent())
        if (HWND parent = ControlWindow(*Control)) {
            InvalidateRect(parent, &Shown, FALSE);
            // The parent's window must not pass the mouse to the control any more.
            if (TWindowPeer* owner = Backend().PeerOf(parent)) {
                // These are plain pointers to the control and would outlive it.
                if (owner->Hot == Control)
                    owner->Hot = nullptr;
                if (owner->Captured == Control)
                    owner->Captured = nullptr;
            }
        }
    Control->SetPeer(nullptr);
    Control = nullptr;
    Backend().Forget(this);
}

// The topmost visible, enabled control without a window under the point.
TControl* GraphicAt(TWinControl& parent, int x, int y)
{
    // Runs backwards because the last control is painted last and so lies on top. The right and
    // bottom edges are outside: left 10 with width 20 covers 10 to 29.
    for (int i = parent.ControlCount() - 1; i >= 0; --i) {
        TControl* c = parent.Controls(i);
        if (dynamic_cast<TWinControl*>(c) || !c->GetVisible() || !c->GetEnabled())
            continue;
        if (x >= c->GetLeft() && x < c->GetLeft() + c->GetWidth() && y >= c->GetTop() &&
            y < c->GetTop() + c->GetHeight())
            return c;
    }
    return nullptr;
}

void PaintWindow(TWindowPeer& peer, HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // An empty client area, as of a minimized window, still gets a bitmap of one pixel.
    const int w = std::max<int>(client.right, 1), h = std::max<int>(client.bottom, 1);
    // Drawn off the screen first, so that the later controls on top never flicker.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP buffer = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(memory, buffer);
    {
        TGdiCanvas canvas(memory);
        TWinControl& control = *peer.Control;
        canvas.Brush()->Color = control.GetColor();
        canvas.FillRect(Rect(0, 0, w, h));
        try {
            // A scrolling control paints its content, moved by the scroll position.
            if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(&control)) {
                const int sx = scrolling->GetScrollX(), sy = scrolling->GetScrollY();
                // The origin lies at the negative scroll position: with a vertical scroll of 40,
                // row 40 of the content lands on the window's row 0.
                canvas.BeginControl(Rect(-sx, -sy, std::max(w + sx, scrolling->GetRangeWidth()),
                                         std::max(h + sy, scrolling->GetRangeHeight())));
                control.Paint(canvas);
                canvas.EndControl();
            } else {
                control.Paint(canvas);
            }
            for (int i = 0; i < control.ControlCount(); ++i) {
                TControl* child = control.Controls(i);
                // Controls with windows paint themselves through their own messages.
                if (dynamic_cast<TWinControl*>(child) || !child->GetVisible())
                    continue;
                canvas.BeginControl(Rect(child->GetLeft(), child->GetTop(),
                                         child->GetLeft() + child->GetWidth(),
                                         child->GetTop() + child->GetHeight()));
                child->Paint(canvas);
                canvas.EndControl();
            }
        } catch (...) {
            // A paint that fails leaves what it drew; a message box here would come back with every
            // repaint.
        }
    }
    // Copies only the part the OS asked to have repainted.
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back first.
    SelectObject(memory, old);
    DeleteObject(buffer);
    DeleteDC(memory);
    EndPaint(window, &ps);
}

void Mouse(TWindowPeer& peer, HWND window, UINT message, LPARAM lParam)
{
    // The cast keeps the sign: with the mouse captured, a point left of the window arrives as
    // 0xFFFB and must read as -5.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    const TMouseButton button = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP   ? mbRight
                                : message == WM_MBUTTONDOWN || message == WM_MBUTTONUP ? mbMiddle
                                                                                       : mbLeft;
    TWinControl& control = *peer.Control;
    // The control that took the press also gets the moves and the release, even when the mouse has
    // left its bounds.
    TControl* target = peer.Captured;
    if (!target)
        target = GraphicAt(control, x, y);
    if (!target)
        target = &control;
    // Handlers receive coordinates relative to the target; for a scrolling control they count from
    // the start of its content, so the scroll position is added.
    int cx = target == &control ? x : x - target->GetLeft();
    int cy = target == &control ? y : y - target->GetTop();
    if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(&control); scrolling && target == &control) {
        cx += scrolling->GetScrollX();
        cy += scrolling->GetScrollY();
    }
    if (!down && !up) {
        // The OS says once when the mouse leaves the window; a control without a window is left
        // when the mouse moves onto another.
        if (!peer.TrackingLeave) {
            // The request is good for one leave message; WM_MOUSELEAVE clears the flag so that the
            // next move asks again.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
            peer.TrackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        if (peer.Hot && peer.Hot != target) {
            TControl* left = peer.Hot;
            Dispatch([left] { left->MouseLeave(); });
        }
        peer.Hot = target;
    }
    if (down) {
        if (control.WantsKeys() && control.GetParent() && !peer.Focused())
            ::SetFocus(window);
        peer.Captured = target;
        SetCapture(window);
        Dispatch([&] { target->MouseDown(button, cx, cy); });
    } else if (up) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. The local target
        // still names the control for MouseUp.
        peer.Captured = nullptr;
        if (GetCapture() == window)
            ReleaseCapture();
        Dispatch([&] { target->MouseUp(button, cx, cy); });
    } else {
        Dispatch([&] { target->MouseMove(cx, cy); });
    }
}

LRESULT CALLBACK TWin32Backend::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TWindowPeer* peer = Backend().PeerOf(window);
    // No peer is found while the window is being created or once the peer has been forgotten.
    if (!peer || !peer->Control)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintWindow(*peer, window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_COMMAND:
    case WM_NOTIFY: {
        // From a child control; Enter and Esc bring IDOK and IDCANCEL without one: Enter goes to the
        // form's ReturnPressed, which does nothing unless a form says otherwise, and Esc does nothing.
        HWND from = message == WM_COMMAND ? reinterpret_cast<HWND>(lParam)
                                          : reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        // A null sender sets Enter's IDOK apart from a child's notification.
        if (message == WM_COMMAND && !from && LOWORD(wParam) == IDOK)
            if (auto* form = dynamic_cast<TForm*>(peer->Control))
                Dispatch([form] { form->ReturnPressed(); });
        TWindowPeer* child = from ? Backend().PeerOf(from) : nullptr;
        // Text or state written by the backend makes controls report a change as well; those
        // reports are dropped while Updating is set.
        if (child && child->Control && child->Description && !child->Updating) {
            child->Updating = true;
            Dispatch(
                [&] { child->Description->Notification(*child->Control, from, message, wParam, lParam); });
            child->Updating = false;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        Mouse(*peer, window, message, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse, so no release will come for the pressed control.
        peer->Captured = nullptr;
        return 0;
    case WM_SIZE:
        if (auto* form = dynamic_cast<TForm*>(peer->Control); form && !form->GetParent()) {
            const int w = LOWORD(lParam), h = HIWORD(lParam);
            // Minimizing reports a size of 0 by 0, which must not reach the form as its layout
            // size.
            if (wParam != SIZE_MINIMIZED)
                Dispatch([form, w, h] { form->ClientSizeChanged(w, h); });
        } else if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(peer->Control)) {
            UpdateScrollBars(*scrolling, window);
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lParam is 0 for the window's own bars; a separate scroll bar control would pass its
        // handle.
        if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(peer->Control); scrolling && !lParam) {
            const int position = ScrollRequest(window, message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
            if (message == WM_HSCROLL)
                scrolling->ScrollTo(position, scrolling->GetScrollY());
            else
                scrolling->ScrollTo(scrolling->GetScrollX(), position);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(peer->Control)) {
            // Turning the wheel away from the user is positive and scrolls up: a delta of 240 is 2
            // notches, so the position falls by 96.
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            scrolling->ScrollTo(scrolling->GetScrollX(), scrolling->GetScrollY() - 48 * notches);
            return 0;
        }
        break;
    case WM_MOUSELEAVE:
        peer->TrackingLeave = false;
        if (TControl* left = peer->Hot) {
            // Cleared before the handler runs, so the control is no longer noted as being under
            // the mouse while MouseLeave runs.
            peer->Hot = nullptr;
            Dispatch([left] { left->MouseLeave(); });
        }
        return 0;
    case WM_GETDLGCODE:
        // Tells IsDialogMessageW to leave arrows and characters to this control; otherwise the
        // arrows would move the focus.
        if (peer->Control->WantsKeys())
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        break;
    case WM_KEYDOWN: {
        auto key = static_cast<std::uint16_t>(wParam);
        TWinControl* control = peer->Control;
        Dispatch([&] { control->KeyDown(key, Backend().ShiftState()); });
        // A handler that sets the key to 0 has used it up, so the default handling is skipped.
        if (key == 0)
            return 0;
        break;
    }
    case WM_ACTIVATE:
        if (!peer->Control->GetParent()) {
            // The focused control stays the focused one when the form comes back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(window, focus))
                    peer->SavedFocus = focus;
            } else {
                FocusFirst(*peer);
            }
            // The default handling would put the focus on the form's window itself and undo
            // FocusFirst.
            return 0;
        }
        break;
    case WM_CLOSE:
        // The default handling would destroy the window; here Close decides what happens to the
        // form.
        if (auto* form = dynamic_cast<TForm*>(peer->Control))
            Dispatch([form] { form->Close(); });
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TControlWindowClass::~TControlWindowClass() = default;

// Does nothing by default, so a description overrides this only when its window shows more than
// the common state that the peer applies.
void TControlWindowClass::UpdateWindow(TWinControl& /*control*/, HWND /*window*/) const {}

void TControlWindowClass::Notification(TWinControl& /*control*/, HWND /*window*/, UINT /*message*/,
                                       WPARAM /*wParam*/, LPARAM /*lParam*/) const
{}

void RegisterControlWindowClass(TClass controlClass, std::shared_ptr<const TControlWindowClass> windowClass)
{
    // Registering a class again replaces its earlier description.
    WindowClasses()[controlClass] = std::move(windowClass);
}

// For a control without a window this is the window of its nearest ancestor that has one, the one
// it is painted on; nullptr before any such window exists.
HWND ControlWindow(const TControl& control)
{
    for (const TControl* c = &control; c; c = c->GetParent())
        if (auto* peer = dynamic_cast<TWindowPeer*>(c->GetPeer()))
            return peer->Window;
    return nullptr;
}

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One more for the closing NUL. The reported length can exceed the real one, so the text is
    // cut to what was actually copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

const wchar_t* WideChars(const String& s)
{
    // Both character types have 16 bits on Windows. The pointer is valid only while s lives and
    // stays unchanged.
    return reinterpret_cast<const wchar_t*>(s.c_str());
}

String FromWide(const std::wstring& s)
{
    return String(reinterpret_cast<const char16_t*>(s.data()), s.size());
}

// Returns a pointer to the one static backend, which the caller must not delete. The reason is
// written only on failure, and only when the caller asks for it.
TWindowBackend* OsWindowBackend(String* why)
{
    String reason;
    if (!Backend().Available(reason)) {
        if (why)
            *why = reason;
        return nullptr;
    }
    return &Backend();
}
