// Editing in bplhost design with the mouse and the keyboard as a person does it: the Object
// Inspector's drop-downs and edit boxes, the palette's hint, and the form's components.
#include "DesignerDriver.hpp"

namespace {

const std::string OneDravon = "object Form1: TForm\n  object Dravon1: TDravon\n  end\nend\n";

// Lines of a TDravon in the Object Inspector with its BackImage opened.
constexpr int TitleLine = 5, IncldPathLine = 3, FillModeLine = 4, ShowLegendLine = 6;

// The dropped list of a combo box of the process, which the OS shows as a top-level window.
HWND ShownList(DWORD process)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process && IsWindowVisible(w) && ClassOf(w) == L"ComboLBox")
            return w;
    }
    return nullptr;
}

struct TDropDownCase
{
    int Line;
    int Items;
};

class DesignerEditing : public DesignerWindow
{
protected:
    // The designer with one TDravon, selected, its BackImage opened.
    void OpenWithDravon()
    {
        WriteText(Dir / "form.dfm", OneDravon);
        App = std::make_unique<Designer>(Dir / "form.dfm");
        ASSERT_TRUE(App->Ready());
        SetForegroundWindow(App->Main);
        Click(App->Surface, 40, 40);
        Settle(App->Main);
        App->ClickInspectorLine(1, 6);
    }
    void TearDown() override
    {
        if (App) {
            PostMessageW(App->Main, WM_CLOSE, 0, 0);
            if (HWND ask = (WaitFor([&] { return MessageBoxOf(App->Process()) != nullptr; }, 2000),
                            MessageBoxOf(App->Process())))
                PostMessageW(ask, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
            App->Exit();
            App.reset();
        }
        DesignerWindow::TearDown();
    }
    std::unique_ptr<Designer> App;
};

} // namespace

TEST_F(DesignerEditing, EveryDropDownOfTheInspectorOpensWithAllItsItemsAndTheMouseChoosesOne)
{
    OpenWithDravon();
    for (const TDropDownCase c : {TDropDownCase{IncldPathLine, 2}, TDropDownCase{FillModeLine, 3},
                                  TDropDownCase{ShowLegendLine, 2}}) {
        App->ClickInspectorLine(c.Line);
        HWND combo = ShownCombo(App->Inspector);
        ASSERT_NE(combo, nullptr) << "line " << c.Line;
        ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), c.Items) << "line " << c.Line;
        const auto itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        const int listHeight = c.Items * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER);
        RECT box{};
        GetWindowRect(combo, &box);
        // The OS's own account of the list, then the list it shows below the box.
        RECT dropped{};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        EXPECT_EQ(dropped.bottom - dropped.top, listHeight) << "line " << c.Line;
        EXPECT_EQ(dropped.right - dropped.left, box.right - box.left) << "line " << c.Line;

        MouseClick(combo, box.right - box.left - 6, (box.bottom - box.top) / 2);
        HWND list = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (list = ShownList(App->Process())) != nullptr; }, 5000))
            << "the arrow opened no list on line " << c.Line;
        RECT shown{};
        GetWindowRect(list, &shown);
        EXPECT_EQ(shown.bottom - shown.top, listHeight) << "line " << c.Line;
        // The last item, chosen with the mouse, is the line's value.
        wchar_t last[64] = L"";
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(c.Items - 1), reinterpret_cast<LPARAM>(last));
        POINT item{shown.left + 10, shown.top + 1 + (c.Items - 1) * itemHeight + itemHeight / 2};
        ScreenToClient(list, &item);
        MouseClick(list, item.x, item.y);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(list); }, 5000)) << "line " << c.Line;
        Settle(App->Main);
        EXPECT_EQ(App->InPlaceText(), std::wstring(last)) << "line " << c.Line;
    }
    App->ClickInspectorLine(FillModeLine);
    EXPECT_EQ(App->InPlaceText(), L"bfTile");
    EXPECT_TRUE(App->Modified());
}

TEST_F(DesignerEditing, OneClickOnATextValueLetsTheKeyboardReplaceItAndCtrlASelectsAll)
{
    OpenWithDravon();
    App->ClickInspectorLine(TitleLine);
    HWND edit = FocusOf(App->Main);
    ASSERT_EQ(ClassOf(edit), L"Edit") << "the click left the focus elsewhere";
    TypeKeys("sales");
    Keys({}, VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return App->Modified(); }, 5000)) << "what was typed went nowhere";
    EXPECT_EQ(TextOf(edit), L"sales");

    // The Name line: its text selected, so typing replaces it; Ctrl+A selects what was typed.
    App->ClickInspectorLine(0);
    edit = FocusOf(App->Main);
    ASSERT_EQ(ClassOf(edit), L"Edit");
    DWORD start = 1, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 7u) << "Dravon1 is not selected";
    TypeKeys("chart");
    Keys({VK_CONTROL}, 'A');
    TypeKeys("main");
    EXPECT_TRUE(WaitFor([&] { return TextOf(edit) == L"main"; }, 5000)) << TextOf(edit).size();
    Keys({}, VK_RETURN);
    Settle(App->Main);
    App->ClickInspectorLine(0);
    EXPECT_EQ(App->InPlaceText(), L"main");
}

TEST_F(DesignerEditing, ThePaletteHintGoesWhenTheMouseLeavesThePaletteDownwards)
{
    OpenWithDravon();
    // The hint box's face, just inside its frame, right of the eight buttons.
    const int hintX = PaletteButtonLeft + 8 * PaletteButtonStep + 8 + 1, hintY = PaletteButtonTop + 14;
    const std::uint32_t infoBack = Rgb(GetSysColor(COLOR_INFOBK));
    MouseTo(App->Palette, PaletteButtonLeft + 10, PaletteButtonTop + 10);
    MouseTo(App->Palette, PaletteButtonLeft + 12, PaletteButtonTop + 12);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(App->Palette, hintX, hintY) == infoBack; }, 5000))
        << "no hint over the first button";
    RECT palette{};
    GetClientRect(App->Palette, &palette);
    // Straight down out of the palette, onto the Object Inspector.
    MouseTo(App->Palette, PaletteButtonLeft + 12, palette.bottom - 2);
    MouseTo(App->Palette, PaletteButtonLeft + 12, palette.bottom + 20);
    MouseTo(App->Palette, PaletteButtonLeft + 12, palette.bottom + 40);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(App->Palette, hintX, hintY) != infoBack; }, 5000))
        << "the hint stayed";
}
