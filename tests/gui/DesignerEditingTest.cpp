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

namespace {

const std::string ThreeCharts = "object Form1: TForm\r\n"
                                "  object Dravon1: TDravon\r\n"
                                "    Left = 16\r\n"
                                "    Top = 16\r\n"
                                "  end\r\n"
                                "  object Dravon2: TDravon\r\n"
                                "    Left = 300\r\n"
                                "    Top = 200\r\n"
                                "  end\r\n"
                                "  object Bevel1: TBevel\r\n"
                                "    Left = 260\r\n"
                                "    Top = 16\r\n"
                                "    Width = 50\r\n"
                                "    Height = 40\r\n"
                                "  end\r\n"
                                "end\r\n";

// Whether the component's frame is drawn with its top-left corner there: its left edge black (or
// the selection's colour) below the corner, where no grid dot lies, and the surface just left of it.
bool FrameAt(HWND surface, int left, int top)
{
    const int y = (top + 21) % 8 == 0 ? top + 22 : top + 21;
    const std::uint32_t edge = ScreenPixel(surface, left, y), outside = ScreenPixel(surface, left - 1, y);
    const std::uint32_t selected = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    return (edge == 0 || edge == selected) && outside != 0 && outside != selected;
}

// The value of an integer property of the object in the form text, or -1.
int ValueIn(const std::string& text, const std::string& object, const std::string& property)
{
    const std::size_t at = text.find("object " + object + ":");
    const std::size_t end = text.find("\n  end", at);
    const std::size_t p = text.find(property + " = ", at);
    if (at == std::string::npos || p == std::string::npos || p > end)
        return -1;
    return std::stoi(text.substr(p + property.size() + 3));
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<no clipboard>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(HWND owner, const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

class DesignerForm : public DesignerEditing
{
protected:
    void OpenThree()
    {
        WriteText(Dir / "form.dfm", ThreeCharts);
        App = std::make_unique<Designer>(Dir / "form.dfm");
        ASSERT_TRUE(App->Ready());
        SetForegroundWindow(App->Main);
        Settle(App->Main);
    }
    void Save()
    {
        Click(App->Main, 4 + 32, 24 + 14);
        ASSERT_TRUE(WaitFor([&] { return !App->Modified(); }, 10000)) << "Save left the form modified";
    }
};

} // namespace

TEST_F(DesignerForm, DragsKeysAndHandlesMoveAndSizeAndASavedFormReopensWithEveryComponentWhereItWas)
{
    OpenThree();
    ASSERT_TRUE(FrameAt(App->Surface, 300, 200)) << "Dravon2 is not drawn where the file places it";
    // Dravon2 dragged by 40 right and 24 down, then Ctrl+Right twice and Right once.
    MouseDrag(App->Surface, 350, 260, 390, 284);
    Settle(App->Main);
    EXPECT_TRUE(App->Modified());
    Keys({VK_CONTROL}, VK_RIGHT);
    Keys({VK_CONTROL}, VK_RIGHT);
    Keys({}, VK_RIGHT);
    // The bevel's bottom-right handle dragged 30 right and 20 down, then Shift+Down.
    MouseClick(App->Surface, 280, 30);
    MouseDrag(App->Surface, 309, 55, 339, 75);
    Keys({VK_SHIFT}, VK_DOWN);
    Settle(App->Main);
    Save();
    const std::string saved = ReadText(Dir / "form.dfm");
    EXPECT_EQ(ValueIn(saved, "Dravon2", "Left"), 300 + 40 + 2 + 8) << saved;
    EXPECT_EQ(ValueIn(saved, "Dravon2", "Top"), 224) << saved;
    EXPECT_EQ(ValueIn(saved, "Bevel1", "Width"), 80) << saved;
    EXPECT_EQ(ValueIn(saved, "Bevel1", "Height"), 61) << saved;
    EXPECT_EQ(ValueIn(saved, "Dravon1", "Left"), 16) << saved;

    PostMessageW(App->Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(App->Exit(), 0);
    App = std::make_unique<Designer>(Dir / "form.dfm");
    ASSERT_TRUE(App->Ready());
    EXPECT_TRUE(FrameAt(App->Surface, 16, 16));
    EXPECT_TRUE(FrameAt(App->Surface, 350, 224));
    EXPECT_TRUE(FrameAt(App->Surface, 260, 16));
    EXPECT_FALSE(FrameAt(App->Surface, 300, 200));
    EXPECT_FALSE(App->Modified());
}

TEST_F(DesignerForm, DelAndTheRubberBandDeleteAndUndoRedoGoOverEveryChangeBackToTheFileAsRead)
{
    OpenThree();
    // A drop, a value typed in the Object Inspector, a drag, a handle, a band over two, Del.
    Click(App->Palette, PaletteButtonLeft + 10, PaletteButtonTop + 10);
    Click(App->Surface, 400, 40);
    Settle(App->Main);
    App->ClickInspectorLine(2); // Title of the new Dravon3
    TypeKeys("sales");
    Keys({}, VK_RETURN);
    Settle(App->Main);
    MouseDrag(App->Surface, 430, 100, 450, 110);
    MouseClick(App->Surface, 280, 30);
    MouseDrag(App->Surface, 309, 55, 319, 65);
    // The band touches the two charts, not the bevel.
    MouseDrag(App->Surface, 4, 150, 320, 320);
    Settle(App->Main);
    Keys({}, VK_DELETE);
    Settle(App->Main);
    constexpr int Steps = 5;
    EXPECT_TRUE(App->Modified());

    // The surface has the focus after the mouse: Ctrl+Z over every step is the form as read, which
    // the caption shows as unchanged; Ctrl+Y brings every step back.
    for (int i = 0; i < Steps; ++i)
        Keys({VK_CONTROL}, 'Z');
    Settle(App->Main);
    EXPECT_FALSE(App->Modified());
    EXPECT_TRUE(FrameAt(App->Surface, 16, 16));
    EXPECT_TRUE(FrameAt(App->Surface, 300, 200));
    for (int i = 0; i < Steps; ++i)
        Keys({VK_CONTROL}, 'Y');
    Settle(App->Main);
    EXPECT_TRUE(App->Modified());
    Save();
    const std::string changed = ReadText(Dir / "form.dfm");
    EXPECT_EQ(changed.find("Dravon1"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("Dravon2"), std::string::npos) << changed;
    EXPECT_NE(changed.find("Title = 'sales'"), std::string::npos) << changed;
    EXPECT_EQ(ValueIn(changed, "Dravon3", "Left"), 420) << changed;
    EXPECT_EQ(ValueIn(changed, "Dravon3", "Top"), 50) << changed;
    EXPECT_EQ(ValueIn(changed, "Bevel1", "Width"), 60) << changed;
}

TEST_F(DesignerForm, CopyPutsTheComponentsFormTextOnTheClipboardAndPasteTakesTextFromElsewhere)
{
    OpenThree();
    MouseClick(App->Surface, 350, 260);
    Keys({VK_CONTROL}, 'C');
    Settle(App->Main);
    EXPECT_EQ(ClipboardText(), L"object Dravon2: TDravon\r\n  Left = 300\r\n  Top = 200\r\nend\r\n");

    // Text from another form or a text editor: its Dravon1 is taken, so it comes in as Dravon3.
    SetClipboardText(App->Main,
                     L"object Dravon1: TDravon\r\n  Title = 'pasted'\r\n  Left = 530\r\n  Top = 300\r\n"
                     L"end\r\nobject Bevel7: TBevel\r\n  Left = 520\r\n  Top = 20\r\n  Width = 30\r\n"
                     L"  Height = 30\r\nend\r\n");
    MouseClick(App->Surface, 600, 10);
    Keys({VK_CONTROL}, 'V');
    Settle(App->Main);
    EXPECT_TRUE(FrameAt(App->Surface, 530, 300));
    Save();
    const std::string saved = ReadText(Dir / "form.dfm");
    EXPECT_NE(
        saved.find("  object Dravon3: TDravon\r\n    Title = 'pasted'\r\n    Left = 530\r\n    Top = 300\r\n"
                   "  end\r\n  object Bevel7: TBevel\r\n"),
        std::string::npos)
        << saved;
    // Cut takes the pasted pair away and gives their text back.
    Keys({VK_CONTROL}, 'X');
    Settle(App->Main);
    EXPECT_EQ(ClipboardText().find(L"object Dravon3: TDravon\r\n  Title = 'pasted'"), 0u);
    Save();
    const std::string cut = ReadText(Dir / "form.dfm");
    EXPECT_EQ(cut.find("Dravon3"), std::string::npos) << cut;
    EXPECT_EQ(cut.find("Bevel7"), std::string::npos) << cut;
    EXPECT_NE(cut.find("Dravon2"), std::string::npos) << cut;
}

TEST_F(DesignerForm, AFormLargerThanTheWindowGetsScrollBarsItsEdgeAndTheWindowSizes)
{
    WriteText(Dir / "large.dfm",
              "object Form1: TForm\r\n  Width = 1500\r\n  Height = 1100\r\n"
              "  object Dravon1: TDravon\r\n    Left = 1200\r\n    Top = 900\r\n  end\r\n"
              "  object Dravon2: TDravon\r\n    Left = 16\r\n    Top = 16\r\n  end\r\nend\r\n");
    App = std::make_unique<Designer>(Dir / "large.dfm");
    ASSERT_TRUE(App->Ready());
    const auto style = static_cast<DWORD>(GetWindowLongW(App->Surface, GWL_STYLE));
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));

    // Scrolled to the far corner: the last component and the form's right and bottom edges show
    // where the range puts them.
    PostMessageW(App->Surface, WM_HSCROLL, SB_BOTTOM, 0);
    PostMessageW(App->Surface, WM_VSCROLL, SB_BOTTOM, 0);
    Settle(App->Main);
    RECT client{};
    GetClientRect(App->Surface, &client);
    const int rangeWidth = 1500 + 16, rangeHeight = 1100 + 16;
    const int sx = rangeWidth - client.right, sy = rangeHeight - client.bottom;
    EXPECT_TRUE(FrameAt(App->Surface, 1200 - sx, 900 - sy)) << sx << "," << sy;
    const std::uint32_t edge = Rgb(GetSysColor(COLOR_3DDKSHADOW)),
                        outside = Rgb(GetSysColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(ScreenPixel(App->Surface, 1500 - sx, 1050 - sy), edge);
    EXPECT_EQ(ScreenPixel(App->Surface, 1500 - sx + 4, 1050 - sy), outside);
    EXPECT_EQ(ScreenPixel(App->Surface, 1300 - sx, 1100 - sy), edge);
    // A click there selects it, which the list of components shows.
    Click(App->Surface, 1200 - sx + 5, 900 - sy + 5);
    Settle(App->Main);
    HWND list = ChildOfClass(App->Main, L"ComboBox");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TextOf(list), L"Dravon1: TDravon");

    // The list chooses any component.
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
    SendMessageW(list, CB_SETCURSEL, 2, 0);
    PostMessageW(App->Main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    Settle(App->Main);
    App->ClickInspectorLine(0);
    EXPECT_EQ(App->InPlaceText(), L"Dravon2");

    // The window sizes, and the form with it.
    RECT outer{};
    GetWindowRect(App->Main, &outer);
    SetWindowPos(App->Main, nullptr, 0, 0, outer.right - outer.left - 200, outer.bottom - outer.top - 100,
                 SWP_NOMOVE | SWP_NOZORDER);
    Settle(App->Main);
    RECT smaller{};
    GetClientRect(App->Surface, &smaller);
    EXPECT_EQ(smaller.right, client.right - 200);
    EXPECT_EQ(smaller.bottom, client.bottom - 100);
}

TEST_F(DesignerForm, AFormThatFitsHasNoScrollBars)
{
    WriteText(Dir / "small.dfm", "object Form1: TForm\r\n  Width = 400\r\n  Height = 300\r\nend\r\n");
    App = std::make_unique<Designer>(Dir / "small.dfm");
    ASSERT_TRUE(App->Ready());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(App->Surface, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL), 0u);
    EXPECT_EQ(ScreenPixel(App->Surface, 400, 100), Rgb(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(ScreenPixel(App->Surface, 100, 300), Rgb(GetSysColor(COLOR_3DDKSHADOW)));
}

TEST_F(DesignerForm, TheFormsColourShowsByNameAndTheNamedColoursDropDown)
{
    OpenThree();
    Click(App->Surface, 600, 450); // the form itself
    Settle(App->Main);
    int line = 0;
    for (; line < 20; ++line) {
        App->ClickInspectorLine(line);
        if (App->InPlaceText() == L"clBtnFace")
            break;
    }
    ASSERT_LT(line, 20) << "no line shows clBtnFace";
    HWND combo = ShownCombo(App->Inspector);
    ASSERT_NE(combo, nullptr);
    EXPECT_GT(SendMessageW(combo, CB_GETCOUNT, 0, 0), 16);
    EXPECT_NE(
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"clRed")),
        CB_ERR);
    SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"clRed"));
    PostMessageW(App->Inspector, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    Settle(App->Main);
    EXPECT_TRUE(App->Modified());
    EXPECT_EQ(ScreenPixel(App->Surface, 601, 451), 0xFF0000u) << "the form is not drawn in its colour";
    Save();
    EXPECT_NE(ReadText(Dir / "form.dfm").find("  Color = clRed\r\n"), std::string::npos)
        << ReadText(Dir / "form.dfm");
}

TEST_F(DesignerForm, AValueTooLongForItsCellShowsWholeInAHint)
{
    WriteText(Dir / "long.dfm",
              "object Form1: TForm\r\n  object Dravon1: TDravon\r\n"
              "    Title = 'The quarterly sales of every region, by product line and month'\r\n"
              "    Left = 16\r\n    Top = 16\r\n  end\r\nend\r\n");
    App = std::make_unique<Designer>(Dir / "long.dfm");
    ASSERT_TRUE(App->Ready());
    SetForegroundWindow(App->Main);
    Click(App->Surface, 40, 40);
    Settle(App->Main);
    const int titleLine = 2, belowY = InspectorHeader + (titleLine + 1) * InspectorRow + 3;
    // The hint's box is framed in black, over the next line's name.
    const auto hinted = [&](int y) { return ScreenPixel(App->Inspector, 2, y) == 0; };
    MouseTo(App->Inspector, 200, InspectorHeader + titleLine * InspectorRow + 8);
    MouseTo(App->Inspector, 201, InspectorHeader + titleLine * InspectorRow + 9);
    EXPECT_TRUE(WaitFor([&] { return hinted(belowY); }, 5000)) << "no hint";
    // A short value has none.
    MouseTo(App->Inspector, 200, InspectorHeader + 0 * InspectorRow + 8);
    EXPECT_TRUE(WaitFor([&] { return !hinted(belowY); }, 5000));
    EXPECT_FALSE(hinted(InspectorHeader + InspectorRow + 3));
}
