// The dialog driven as a person drives it: synthetic mouse and keyboard input, and window messages.
#include "DialogWindowFixture.hpp"

#include <commdlg.h>

namespace {
// One way to end the dialog: Act is carried out while the dialog is up, and Result is the modal
// result it has to give. Name becomes part of the test's name.
struct TEndCase
{
    const char* Name;
    std::function<void(HWND form, const TdvBakBMPEditor& dialog)> Act;
    int Result;
};

// The click goes to a point of the form and not to a handle, so it also works for a control
// without a window of its own.
void ClickControl(HWND form, const TControl& control)
{
    const POINT p = DialogWindowTest::Middle(control);
    ClickAt(form, p.x, p.y);
}

// The point of the window's frame where the OS has the title bar's close button.
POINT CloseButton(HWND form)
{
    // Asks the window itself with WM_NCHITTEST, row by row from the top and from right to left, so
    // no size of the frame is assumed beyond a search area of 40 rows by 79 columns. A first hit
    // at (500, 10) gives (497, 13), a little inside the button; without a hit the result is (-1,
    // -1).
    RECT r;
    GetWindowRect(form, &r);
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 1; x > r.right - 80; --x)
            if (SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return {x - 3, y + 3};
    return {-1, -1};
}

// The actions get the dialog as an argument because this table is built before any test has made
// one.
const TEndCase EndCases[] = {
    {"OkButtonClicked", [](HWND form, const TdvBakBMPEditor& d) { ClickControl(form, *d.SBOK); }, mrOk},
    {"CancelButtonClicked", [](HWND form, const TdvBakBMPEditor& d) { ClickControl(form, *d.SBCancel); },
     mrCancel},
    {"TitleBarCloseClicked",
     [](HWND form, const TdvBakBMPEditor&) {
         const POINT p = CloseButton(form);
         ASSERT_GE(p.x, 0) << "no close button on the frame";
         ClickScreen(p.x, p.y);
     },
     mrCancel},
    {"SystemMenuClose",
     [](HWND form, const TdvBakBMPEditor&) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }, mrCancel},
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const TEndCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Joins the dialog fixture, which supplies Run and Dialog, with the parameter that GetParam
// returns.
class DialogEndTest : public DialogWindowTest, public ::testing::WithParamInterface<TEndCase>
{};
} // namespace

TEST_P(DialogEndTest, GivesItsModalResult)
{
    const TEndCase& c = GetParam();
    EXPECT_EQ(Run([&](HWND form) { c.Act(form, *Dialog); }), c.Result);
}

// The case's name ends the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DialogEndTest, ::testing::ValuesIn(EndCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DialogWindowTest, EnterAndEscInEachControlLeaveTheDialogOpen)
{
    EXPECT_EQ(Run([&](HWND form) {
                  // Three rounds reach the check box, the fill-mode box and the name box, in the
                  // order of the Tab key.
                  for (int i = 0; i < 3; ++i) {
                      Key(VK_RETURN);
                      Key(VK_ESCAPE);
                      Settle(form);
                      EXPECT_TRUE(IsWindowVisible(form)) << "after Enter and Esc in control " << i;
                      Key(VK_TAB);
                      Settle(form);
                  }
                  ClickControl(form, *Dialog->SBOK);
              }),
              mrOk);
}

TEST_F(DialogWindowTest, TickingIncludePathSwitchesTheShownName)
{
    // The full and the short name are set directly, so no file has to be loaded.
    Dialog->FullName = u"c:\\pics\\sky.bmp";
    Dialog->EdName->SetText(u"sky.bmp");
    EXPECT_EQ(Run([&](HWND form) {
                  HWND check = ChildWithText(form, L"Include Path");
                  HWND edit = ChildOfClass(form, L"Edit");
                  ClickControl(form, *Dialog->CBIncldPath); // the mouse
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == L"c:\\pics\\sky.bmp"; }))
                      << TextOf(edit).size();
                  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
                  Key(VK_SPACE); // the keyboard: the box has the focus
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == L"sky.bmp"; }));
                  // The third switch leaves the box ticked, which the checks after Run rely on:
                  // full name, short name, full name.
                  SendMessageW(check, BM_CLICK, 0, 0); // a window message
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == L"c:\\pics\\sky.bmp"; }));
                  ClickControl(form, *Dialog->SBOK);
              }),
              mrOk);
    EXPECT_TRUE(Dialog->CBIncldPath->GetChecked());
    EXPECT_EQ(Dialog->EdName->GetText(), u"c:\\pics\\sky.bmp");
}

TEST_F(DialogWindowTest, TypedAndChosenTextsReachTheControls)
{
    EXPECT_EQ(Run([&](HWND form) {
                  HWND combo = ChildOfClass(form, L"ComboBox");
                  HWND edit = ChildOfClass(form, L"Edit");
                  Key(VK_TAB); // the fill-mode box
                  // With nothing chosen yet, the first Down goes to item 0 and the second to item
                  // 1, the index checked after Run.
                  Key(VK_DOWN);
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(combo) == L"bfSimple"; }));
                  Key(VK_DOWN);
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(combo) == L"bfStretch"; }));
                  Key(VK_TAB); // the name box, its text selected: typing replaces it
                  TypeText(L"Night sky.bmp");
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == L"Night sky.bmp"; }))
                      << TextOf(edit).size();
                  Settle(form);
                  ClickControl(form, *Dialog->SBCancel);
              }),
              mrCancel);
    // Cancel gives its modal result and does not put the controls back: they keep what was typed
    // and chosen.
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"bfStretch");
    EXPECT_EQ(Dialog->CBFillMode->GetItemIndex(), 1);
    EXPECT_EQ(Dialog->EdName->GetText(), u"Night sky.bmp");
}

TEST_F(DialogWindowTest, TextTypedIntoTheFillModeBoxIsKeptAsTyped)
{
    EXPECT_EQ(Run([&](HWND form) {
                  HWND combo = ChildOfClass(form, L"ComboBox");
                  Key(VK_TAB);
                  // This is none of the list's items, so the text stays while the item index is
                  // -1.
                  TypeText(L"bfWavy");
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(combo) == L"bfWavy"; }));
                  Settle(form);
                  ClickControl(form, *Dialog->SBOK);
              }),
              mrOk);
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"bfWavy");
    EXPECT_EQ(Dialog->CBFillMode->GetItemIndex(), -1);
}

TEST_F(DialogWindowTest, LoadBitmapShowsTheChosenNameAndSize)
{
    // The capitals are there to be lost: the dialog shows the name in lower case. Width and height
    // differ, so exchanged numbers would be noticed in the size label.
    const auto file = Picture("Sky.BMP", 31, 17);
    EXPECT_EQ(Run([&](HWND form) {
                  HWND edit = ChildOfClass(form, L"Edit");
                  LoadThroughOpenDialog(form, file);
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(edit) == L"sky.bmp"; })) << TextOf(edit).size();
                  // A speed button takes no focus: the check box keeps it.
                  EXPECT_EQ(FocusOf(form), ChildWithText(form, L"Include Path"));
                  ClickControl(form, *Dialog->SBOK);
              }),
              mrOk);
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"31  X  17");
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetWidth(), 31);
}

TEST_F(DialogWindowTest, CancelledOpenDialogChangesNothing)
{
    EXPECT_EQ(Run([&](HWND form) {
                  ClickControl(form, *Dialog->SBLoadBMP);
                  // #32770 is the window class of the OS's dialogs, message boxes included; the
                  // title tells this one apart.
                  HWND open = WaitForShown(L"#32770", L"Open", form);
                  ASSERT_NE(open, nullptr);
                  // The filter and the proposed name the dialog set.
                  HWND types = GetDlgItem(open, cmb1);
                  ASSERT_NE(types, nullptr);
                  EXPECT_EQ(TextOf(types), L"Bitmap Files");
                  EXPECT_EQ(SendMessageW(types, CB_GETCOUNT, 0, 0), 1);
                  // The file name field is a combo box (cmb13) in some forms of the OS's dialog
                  // and a plain edit (edt1) in others.
                  HWND name = GetDlgItem(open, cmb13) ? GetDlgItem(open, cmb13) : GetDlgItem(open, edt1);
                  EXPECT_EQ(TextOf(name), L"*.bmp");
                  PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                  EXPECT_TRUE(WaitUntil([open] { return !IsWindow(open) || !IsWindowVisible(open); }));
                  EXPECT_EQ(TextOf(ChildOfClass(form, L"Edit")), L"EdName");
                  ClickControl(form, *Dialog->SBCancel);
              }),
              mrCancel);
    EXPECT_EQ(Dialog->FullName, u"");
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"10  X  10");
}

TEST_F(DialogWindowTest, FailedLoadShowsAMessageBoxAndTheDialogStays)
{
    // The file has a bitmap's signature but ends after 5 bytes, short of the 14 of a bitmap file
    // header, so loading fails although the file is there.
    const auto bad = Files.Write("broken.bmp", {'B', 'M', 1, 2, 3});
    std::wstring message;
    EXPECT_EQ(Run([&](HWND form) {
                  LoadThroughOpenDialog(form, bad);
                  HWND box = WaitForShown(L"#32770", nullptr, form);
                  ASSERT_NE(box, nullptr) << "no message box";
                  wchar_t text[512] = L"";
                  // 0xFFFF is the id of the text in an OS message box. The text is copied out so
                  // that it can be checked after Run.
                  GetDlgItemTextW(box, 0xFFFF, text, 512);
                  message = text;
                  // The dialog waits behind the message box, and goes on after it.
                  EXPECT_FALSE(IsWindowEnabled(form));
                  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                  EXPECT_TRUE(WaitUntil([box] { return !IsWindow(box); }));
                  EXPECT_TRUE(WaitUntil([form] { return IsWindowEnabled(form) != FALSE; }));
                  EXPECT_TRUE(IsWindowVisible(form));
                  // The name changes even though the load failed, while the size and the picture
                  // checked below do not.
                  EXPECT_EQ(TextOf(ChildOfClass(form, L"Edit")), L"broken.bmp");
                  ClickControl(form, *Dialog->SBOK);
              }),
              mrOk);
    EXPECT_NE(message.find(L"broken.bmp"), std::wstring::npos) << UTF8Encode(FromWide(message));
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"10  X  10");
    EXPECT_TRUE(Dialog->Image1->GetPicture()->GetGraphic() == nullptr);
}

TEST_F(DialogWindowTest, TheOwnerWindowWaitsWhileTheDialogIsUp)
{
    TForm owner(Application, 0);
    owner.SetCaption(u"Designer");
    owner.SetBounds(10, 10, 300, 200);
    owner.Show();
    HWND ownerWindow = ControlWindow(owner);
    ASSERT_NE(ownerWindow, nullptr);
    ASSERT_TRUE(IsWindowEnabled(ownerWindow));
    // Starts with the opposite of the expected value, so the check fails if the action never runs.
    bool enabledDuring = true;
    HWND ownerOfDialog = nullptr;
    EXPECT_EQ(Run([&](HWND form) {
                  enabledDuring = IsWindowEnabled(ownerWindow) != FALSE;
                  ownerOfDialog = GetWindow(form, GW_OWNER);
                  PostMessageW(form, WM_CLOSE, 0, 0);
              }),
              mrCancel);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(ownerOfDialog, ownerWindow);
    EXPECT_TRUE(IsWindowEnabled(ownerWindow));
    EXPECT_TRUE(IsWindowVisible(ownerWindow));
}

TEST_F(DialogWindowTest, TheFillModeListOpensWithItsThreeItemsAndTheMouseChoosesOne)
{
    EXPECT_EQ(Run([&](HWND form) {
                  HWND combo = ChildOfClass(form, L"ComboBox");
                  // The height depends on the font, so it is asked for and not fixed. With 13
                  // pixels and a border of 1, the list is 3 * 13 + 2 * 1 = 41 high.
                  const auto itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
                  ASSERT_GT(itemHeight, 1);
                  // The OS's own account of the list: as wide as the box, three items and its border.
                  RECT dropped{};
                  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
                  EXPECT_EQ(dropped.right - dropped.left, 97);
                  EXPECT_EQ(dropped.bottom - dropped.top, 3 * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER));

                  // The arrow opens the list the OS shows below the box; a click on its third line
                  // chooses bfTile.
                  const RECT box = ChildRect(combo);
                  ClickAt(form, box.right - 6, (box.top + box.bottom) / 2);
                  // The drop-down list is no child of the combo box, so its handle comes from
                  // GetComboBoxInfo, which needs cbSize set before the call.
                  COMBOBOXINFO info{};
                  info.cbSize = sizeof info;
                  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
                  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }))
                      << "the arrow opened no list";
                  RECT list{};
                  GetWindowRect(info.hwndList, &list);
                  EXPECT_EQ(list.bottom - list.top, 3 * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER));
                  EXPECT_EQ(list.right - list.left, 97);
                  // Skips the border and two items and goes half into the third: with 13 pixels an
                  // item, 1 + 26 + 6 = 33 below the list's top.
                  ClickScreen(list.left + 20, list.top + 1 + 2 * itemHeight + itemHeight / 2);
                  EXPECT_TRUE(WaitUntil([&] { return TextOf(combo) == L"bfTile"; })) << TextOf(combo).size();
                  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(info.hwndList); }));
                  Settle(form);
                  ClickControl(form, *Dialog->SBOK);
              }),
              mrOk);
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"bfTile");
    EXPECT_EQ(Dialog->CBFillMode->GetItemIndex(), 2);
}
