// The OS windows of the standard windowed controls: check box, drop-down combo box, edit box.
#include "StdCtrls.hpp"
#include "Win32Controls.hpp"
#include "Win32Internal.hpp"

#include <algorithm>

namespace {

class TCheckBoxWindow final : public TControlWindowClass
{
public:
    void CreateParams(TWinControl& /*control*/, TCreateParams& params) const override
    {
        params.WinClassName = L"BUTTON";
        params.Style = BS_AUTOCHECKBOX;
    }
    void UpdateWindow(TWinControl& control, HWND window) const override
    {
        auto& box = static_cast<TCheckBox&>(control);
        SetTextIfChanged(window, box.GetCaption());
        const WPARAM state = box.GetChecked() ? BST_CHECKED : BST_UNCHECKED;
        if (static_cast<WPARAM>(SendMessageW(window, BM_GETCHECK, 0, 0)) != state)
            SendMessageW(window, BM_SETCHECK, state, 0);
    }
    void Notification(TWinControl& control, HWND window, UINT message, WPARAM wParam,
                      LPARAM /*lParam*/) const override
    {
        // The box has toggled itself; the control takes the state and raises OnClick once.
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            static_cast<TCheckBox&>(control).SetChecked(SendMessageW(window, BM_GETCHECK, 0, 0) ==
                                                        BST_CHECKED);
    }
};

class TComboBoxWindow final : public TControlWindowClass
{
public:
    void CreateParams(TWinControl& control, TCreateParams& params) const override
    {
        params.WinClassName = L"COMBOBOX";
        params.Style = WS_VSCROLL | CBS_AUTOHSCROLL;
        switch (static_cast<TComboBox&>(control).GetStyle()) {
        case csSimple:
            params.Style |= CBS_SIMPLE;
            break;
        case csDropDownList:
        case csOwnerDrawFixed:
        case csOwnerDrawVariable:
            params.Style |= CBS_DROPDOWNLIST;
            break;
        case csDropDown:
            params.Style |= CBS_DROPDOWN;
            break;
        }
    }
    void UpdateWindow(TWinControl& control, HWND window) const override
    {
        auto& combo = static_cast<TComboBox&>(control);
        const auto& items = combo.GetItems()->Items();
        bool same = SendMessageW(window, CB_GETCOUNT, 0, 0) == static_cast<LRESULT>(items.size());
        for (std::size_t i = 0; same && i < items.size(); ++i)
            same = ItemText(window, static_cast<int>(i)) == WideChars(items[i]);
        if (!same) {
            SendMessageW(window, CB_RESETCONTENT, 0, 0);
            for (const String& item : items)
                SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideChars(item)));
        }
        // The stored height is that of the closed box; the list drops below it.
        const int field = combo.GetHeight() - 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
        if (field > 0 && SendMessageW(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) != field)
            SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        if (combo.GetItemHeight() > 0 &&
            SendMessageW(window, CB_GETITEMHEIGHT, 0, 0) != combo.GetItemHeight())
            SendMessageW(window, CB_SETITEMHEIGHT, 0, combo.GetItemHeight());
        FitDroppedList(combo, window);
        const int index = combo.GetItemIndex();
        if (SendMessageW(window, CB_GETCURSEL, 0, 0) != index)
            SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetTextIfChanged(window, combo.GetText());
    }
    void Notification(TWinControl& control, HWND window, UINT message, WPARAM wParam,
                      LPARAM /*lParam*/) const override
    {
        if (message != WM_COMMAND)
            return;
        auto& combo = static_cast<TComboBox&>(control);
        switch (HIWORD(wParam)) {
        case CBN_SELCHANGE: {
            // The text field shows the item only after this notification.
            const auto index = static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
            if (index >= 0 && index < combo.GetItems()->Count())
                combo.Select(index);
            break;
        }
        case CBN_EDITCHANGE:
            combo.SetText(FromWide(WindowText(window)));
            break;
        default:
            break;
        }
    }

private:
    // The OS gives a drop-down's list the window's height less the closed box's, fixed when the
    // window is made or sized: made at the closed height the list would be a line of one pixel. It
    // holds DropDownCount items, or all of them when there are fewer (one line for none).
    static void FitDroppedList(const TComboBox& combo, HWND window)
    {
        if (combo.GetStyle() == csSimple)
            return;
        const auto count = static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
        const auto itemHeight = static_cast<int>(SendMessageW(window, CB_GETITEMHEIGHT, 0, 0));
        const int list = std::max(1, std::min(count, combo.GetDropDownCount())) * itemHeight +
                         2 * GetSystemMetrics(SM_CYBORDER);
        // Sizing the window may make the OS measure the closed box anew (a pixel more under Wine),
        // which the second round takes off the list.
        for (int round = 0; round < 2; ++round) {
            RECT dropped{};
            SendMessageW(window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            if (dropped.bottom - dropped.top == list)
                return;
            RECT closed{};
            GetWindowRect(window, &closed);
            SetWindowPos(window, nullptr, 0, 0, closed.right - closed.left, closed.bottom - closed.top + list,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    static std::wstring ItemText(HWND window, int index)
    {
        const LRESULT length = SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length <= 0)
            return {};
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
};

class TEditWindow final : public TControlWindowClass
{
public:
    void CreateParams(TWinControl& /*control*/, TCreateParams& params) const override
    {
        params.WinClassName = L"EDIT";
        params.Style = ES_AUTOHSCROLL;
        params.ExStyle = WS_EX_CLIENTEDGE;
    }
    void UpdateWindow(TWinControl& control, HWND window) const override
    {
        SetTextIfChanged(window, static_cast<TEdit&>(control).GetText());
    }
    void Notification(TWinControl& control, HWND window, UINT message, WPARAM wParam,
                      LPARAM /*lParam*/) const override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
            static_cast<TEdit&>(control).SetText(FromWide(WindowText(window)));
    }
};

} // namespace

void RegisterStandardControlWindows()
{
    RegisterControlWindowClass(ClassOf<TCheckBox>(), std::make_shared<TCheckBoxWindow>());
    RegisterControlWindowClass(ClassOf<TComboBox>(), std::make_shared<TComboBoxWindow>());
    RegisterControlWindowClass(ClassOf<TEdit>(), std::make_shared<TEditWindow>());
}
