// The dialog as the OS shows it: the window, its children and their texts and states, read back
// through the OS.
#include "DialogWindowFixture.hpp"

namespace {
// What the OS should report for one child window. The right and bottom edges are exclusive, so
// {120, 40, 233, 57} is a control 113 wide and 17 high.
struct TChildCase
{
    const wchar_t* ClassName;
    RECT Bounds; // in the form's client area, as the form file gives them
};
} // namespace

TEST_F(DialogWindowTest, IsASizeableTopLevelWindowOfTheStoredOuterSizeCentredOnTheScreen)
{
    Run([](HWND form) {
        EXPECT_EQ(TextOf(form), DialogCaption);
        RECT outer;
        GetWindowRect(form, &outer);
        EXPECT_EQ(outer.right - outer.left, 409);
        EXPECT_EQ(outer.bottom - outer.top, 330);
        EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 409) / 2);
        EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 330) / 2);
        // The client area is what the OS's frame of such a window leaves.
        const auto style = static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE));
        // Compared with the whole mask, not with zero, because WS_CAPTION is made of two bits and
        // one of them alone (WS_BORDER) would not give a title bar.
        for (DWORD s : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
            EXPECT_EQ(style & s, s) << std::hex << s;
        // Growing an empty rectangle leaves just the frame in it: borders of 4 pixels give left -4
        // and right 4, so 8 pixels go and the client width is 401.
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, style, FALSE, static_cast<DWORD>(GetWindowLongW(form, GWL_EXSTYLE)));
        RECT client;
        GetClientRect(form, &client);
        EXPECT_EQ(client.right, 409 - (frame.right - frame.left));
        EXPECT_EQ(client.bottom, 330 - (frame.bottom - frame.top));
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
}

TEST_F(DialogWindowTest, WindowedControlsAreTheOsControlsWithTheStoredBoundsTextsAndStates)
{
    Run([](HWND form) {
        // Stored order is CBIncldPath, CBFillMode, EdName, which is also their focus order.
        const std::vector<HWND> children = Children(form);
        // A failed ASSERT leaves the lambda, not the test, and so skips the WM_CLOSE at its end;
        // Run then reports the open dialog and closes it.
        ASSERT_EQ(children.size(), 3u);
        const TChildCase cases[] = {
            {L"Button", {120, 40, 233, 57}},
            {L"ComboBox", {8, 136, 105, 160}},
            {L"Edit", {120, 8, 393, 32}},
        };
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(ClassOf(children[i]), cases[i].ClassName);
            const RECT r = ChildRect(children[i]);
            EXPECT_EQ(r.left, cases[i].Bounds.left) << i;
            EXPECT_EQ(r.top, cases[i].Bounds.top) << i;
            EXPECT_EQ(r.right, cases[i].Bounds.right) << i;
            EXPECT_EQ(r.bottom, cases[i].Bounds.bottom) << i;
        }
        HWND check = children[0], combo = children[1], edit = children[2];
        EXPECT_EQ(TextOf(check), L"Include Path");
        EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(GetWindowLongW(check, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
        // The low two bits hold the kind of combo box: CBS_DROPDOWN is 2, and a drop-down list
        // without an edit field would give 3.
        EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
        ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
        const wchar_t* items[] = {L"bfSimple", L"bfStretch", L"bfTile"};
        for (int i = 0; i < 3; ++i) {
            wchar_t text[64] = L"";
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ(text, items[i]);
        }
        EXPECT_EQ(TextOf(combo), L"CBFillMode");
        // The edit field's text is none of the three items, so no item counts as selected.
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(TextOf(edit), L"EdName");
        EXPECT_EQ(FocusOf(form), check);
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
}

TEST_F(DialogWindowTest, TabFollowsTheTabOrderAndSkipsTheSpeedButtons)
{
    Run([](HWND form) {
        const std::vector<HWND> children = Children(form);
        ASSERT_EQ(children.size(), 3u);
        HWND check = children[0], combo = children[1], edit = children[2];
        ASSERT_EQ(FocusOf(form), check);
        Key(VK_TAB);
        // In a combo box with an edit field the focus goes to that inner window, so a child of the
        // combo counts too. Waiting here keeps the next Tab from being sent before this one has
        // taken effect.
        EXPECT_TRUE(WaitUntil([&] { return IsChild(combo, FocusOf(form)) || FocusOf(form) == combo; }));
        Key(VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(form) == edit; }));
        Key(VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(form) == check; }));
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
}

TEST_F(DialogWindowTest, ResizingTheWindowMovesAndStretchesNothing)
{
    Run([](HWND form) {
        const std::vector<HWND> children = Children(form);
        std::vector<RECT> before;
        for (HWND c : children)
            before.push_back(ChildRect(c));
        RECT outer;
        GetWindowRect(form, &outer);
        // The 0, 0 is ignored because of SWP_NOMOVE. The window gets 191 pixels wider, which a
        // control tied to the right edge would show in its rectangle.
        SetWindowPos(form, nullptr, 0, 0, 600, 450, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Settle(form);
        RECT resized;
        GetWindowRect(form, &resized);
        EXPECT_EQ(resized.right - resized.left, 600);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const RECT r = ChildRect(children[i]);
            EXPECT_TRUE(EqualRect(&r, &before[i])) << i;
        }
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
    // The image has no window to ask, so its bounds come from the object, read after Run has
    // joined the driver and the modal loop has ended.
    EXPECT_EQ(Dialog->Image1->GetLeft(), 123);
    EXPECT_EQ(Dialog->Image1->GetWidth(), 267);
}
