// bplhost design as a person uses it, on the OS's windows: the program is started as it is from a
// shell and driven from here by window messages, as mouse clicks and notifications reach it; what it
// shows is read back from the screen and through the OS's controls.
#include "DesignerDriver.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// The window's client area as the screen shows it, as a PNG file.
void WriteScreenshot(HWND window, const char* file)
{
    // Copies the screen at the window's place instead of asking the window to paint, so a window
    // lying over it would be in the picture too.
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int w = client.right, h = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's DC, because a fresh memory DC holds a monochrome bitmap and one
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    // The bitmap leaves the DC before its pixels are read and before DeleteObject, which fails on
    // a bitmap still selected.
    SelectObject(memory, old);
    const std::vector<std::uint32_t> pixels = BitmapPixels(memory, bitmap, w, h);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    // Red lies in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x123456 becomes the bytes 12,
    // 34, 56 (hex), and the top byte is dropped.
    for (std::uint32_t p : pixels) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    stbi_write_png(file, w, h, 3, rgb.data(), w * 3);
}

} // namespace

// Compares each button's 16 by 16 glyph on the screen with the package's resource bitmap for that
// position, so both the order and the drawing are covered.
TEST_F(DesignerWindow, PaletteShowsTheEightButtonsInOrderWithTheirBitmapsPixels)
{
    WriteText(Dir / "empty.dfm", "object Form1: TForm\nend\n");
    Designer designer(Dir / "empty.dfm");
    ASSERT_TRUE(designer.Ready()) << "no designer window with its three panes";
    // Loaded as a data file, the package gives its resources without its code being run in the
    // test's process.
    HMODULE package =
        LoadLibraryExW((Bin / "zarnplenvo_121DU.bpl").wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(package, nullptr);
    // The index is the button's place from the left, so a changed order here or on the palette
    // makes the glyphs differ.
    const wchar_t* names[] = {L"TDRAVON",    L"TIMPEDANCEDIAGRAM", L"TISOLINEVIEW", L"TQUARTILEVIEW",
                              L"TDIALMETER", L"THUELEGEND",        L"TSURFACEVIEW", L"TORBITVIEW"};
    const std::uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < 8; ++i) {
        int w = 0, h = 0;
        const auto pixels = ResourceBitmap(package, names[i], w, h);
        // These have to stop the test: the indices below reach up to 15 * 16 + 15 = 255 and need a
        // full 16 by 16 bitmap.
        ASSERT_EQ(w, 16) << i;
        ASSERT_EQ(h, 16) << i;
        // The bottom-left pixel's colour is the transparent one: the button's face shows there.
        const std::uint32_t transparent = pixels[static_cast<std::size_t>(15 * 16)];
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t want = pixels[static_cast<std::size_t>(y * 16 + x)];
                // Pixel (3, 5) of button 2 is read at PaletteButtonLeft + 2 * PaletteButtonStep +
                // GlyphOffset + 3 across and PaletteButtonTop + GlyphOffset + 5 down.
                const std::uint32_t got =
                    ScreenPixel(designer.Palette, PaletteButtonLeft + i * PaletteButtonStep + GlyphOffset + x,
                                PaletteButtonTop + GlyphOffset + y);
                if (got != (want == transparent ? face : want))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "button " << i << " (" << std::string(names[i], names[i] + wcslen(names[i]))
                            << ")";
    }
    FreeLibrary(package);
    PostMessageW(designer.Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(designer.Exit(), 0);
}

TEST_F(DesignerWindow, ADroppedDravonGetsATiledPictureThroughItsDialogAndSaveWritesTheThreeValues)
{
    // The sides differ, so a picture drawn with width and height exchanged gives wrong pixels
    // below.
    constexpr int PictureWidth = 40, PictureHeight = 30;
    WritePicture(Dir / "tile.bmp", PictureWidth, PictureHeight);
    WriteText(Dir / "form.dfm", "object Form1: TForm\nend\n");
    Designer designer(Dir / "form.dfm");
    ASSERT_TRUE(designer.Ready());
    EXPECT_FALSE(designer.Modified());

    // Choose TDravon on the palette, then click on the form.
    Click(designer.Palette, PaletteButtonLeft + 10, PaletteButtonTop + 10);
    Click(designer.Surface, DropX, DropY);
    Settle(designer.Main);
    // The designer is another process: the change appears some time after the click, so it is
    // polled for.
    ASSERT_TRUE(WaitFor([&] { return designer.Modified(); })) << "no drop";

    HWND dialog = designer.OpenBackImageDialog();
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    Click(dialog, LoadBitmapButton.x, LoadBitmapButton.y);
    ASSERT_TRUE(AnswerOpenDialog(designer.Process(), Dir / "tile.bmp", dialog)) << "no open-file dialog";
    ASSERT_TRUE(TickIncludePathAndChooseTile(dialog)) << "no Include Path box or fill mode list";
    EXPECT_EQ(TextOf(ChildOfClass(dialog, L"ComboBox")), L"bfTile");
    // Read while the dialog is up, since OK takes the box away; the inspector and the saved file
    // are compared with it below.
    const std::wstring shownName = TextOf(ChildOfClass(dialog, L"Edit"));
    Click(dialog, OkButton.x, OkButton.y);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
        << "OK left the dialog open";
    Settle(designer.Main);

    // The Object Inspector shows the three new values: BackImage's lines 2, 3 and 4.
    designer.ClickInspectorLine(2);
    EXPECT_EQ(designer.InPlaceText(), shownName);
    designer.ClickInspectorLine(3);
    EXPECT_EQ(designer.InPlaceText(), L"True");
    designer.ClickInspectorLine(4);
    EXPECT_EQ(designer.InPlaceText(), L"bfTile");

    // The component's face shows the picture tiled from its top-left corner; the label with its
    // name and class covers the top-left corner, so look below it.
    const int faceLeft = DropX + 1, faceTop = DropY + 1;
    // The selection's frame is drawn on the face's outermost pixels.
    int wrong = 0, looked = 0;
    std::ostringstream first;
    // Looks at 9 rows (38 to 94) of 32 points (2 to 157), 288 in all, over parts of four tiles
    // across and three down. The point (47, 38) has to show the picture's pixel (7, 8).
    for (int y = PictureHeight + 8; y < 3 * PictureHeight + 8; y += 7)
        for (int x = 2; x < 4 * PictureWidth; x += 5) {
            ++looked;
            const std::uint32_t got = ScreenPixel(designer.Surface, faceLeft + x, faceTop + y);
            const std::uint32_t want = PictureColour(x % PictureWidth, y % PictureHeight);
            // The count goes on to the end, but the text lists just the first five mismatches.
            if (got != want && ++wrong <= 5)
                first << " (" << x << "," << y << ") " << std::hex << got << " not " << want << std::dec;
        }
    EXPECT_EQ(wrong, 0) << "of " << looked << ":" << first.str();

    // The screenshot for the documentation: the designer with its tiled chart.
    if (const char* shot = std::getenv("BPL_DESIGNER_SHOT"))
        WriteScreenshot(designer.Main, shot);

    // Save writes exactly those three values for the component, and its place.
    Click(designer.Main, 4 + 32, 24 + 14);
    // The file is read after the modified mark has gone; before that it could still hold the old
    // text.
    ASSERT_TRUE(WaitFor([&] { return !designer.Modified(); })) << "Save left the form modified";
    const std::string saved = ReadText(Dir / "form.dfm");
    const std::string name(shownName.begin(), shownName.end());
    // One unbroken piece of text is searched for, so a further property written between these
    // lines would fail the test.
    EXPECT_NE(saved.find("  object Dravon1: TDravon\n    BackImage.Name = '" + name +
                         "'\n    BackImage.IncldPath = True\n    BackImage.FillMode = bfTile\n    Left = " +
                         std::to_string(DropX) + "\n    Top = " + std::to_string(DropY) + "\n  end\n"),
              std::string::npos)
        << saved;

    PostMessageW(designer.Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(designer.Exit(), 0) << "closing after the save asked something";
}

// Loads a picture and picks another fill mode before Cancel, so that both kinds of change are
// there to be thrown away.
TEST_F(DesignerWindow, CancelInTheDialogChangesNothingAndClosingAsksNothing)
{
    WritePicture(Dir / "tile.bmp", 20, 20);
    const std::string text = "object Form1: TForm\n  object Dravon1: TDravon\n  end\nend\n";
    WriteText(Dir / "form.dfm", text);
    Designer designer(Dir / "form.dfm");
    ASSERT_TRUE(designer.Ready());
    // The component read from the file lies at the first place of the cascade.
    Click(designer.Surface, 40, 40);
    Settle(designer.Main);
    HWND dialog = designer.OpenBackImageDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, LoadBitmapButton.x, LoadBitmapButton.y);
    ASSERT_TRUE(AnswerOpenDialog(designer.Process(), Dir / "tile.bmp", dialog));
    HWND fill = ChildOfClass(dialog, L"ComboBox");
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a user's choice would cause is
    // posted to the dialog by hand.
    SendMessageW(fill, CB_SETCURSEL, 2, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(fill), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(fill));
    Settle(dialog);
    Click(dialog, CancelButton.x, CancelButton.y);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
    Settle(designer.Main);
    EXPECT_FALSE(designer.Modified())
        << "caption " << std::string(designer.Caption().begin(), designer.Caption().end());
    designer.ClickInspectorLine(4);
    EXPECT_EQ(designer.InPlaceText(), L"bfSimple");

    PostMessageW(designer.Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(designer.Exit(), 0) << "closing asked whether to save";
    EXPECT_EQ(ReadText(Dir / "form.dfm"), text);
}

TEST_F(DesignerWindow, TypedValuesAreSetOnEnterAndARefusedOneIsReportedAndKept)
{
    WriteText(Dir / "form.dfm", "object Form1: TForm\n  object Dravon1: TDravon\n  end\nend\n");
    Designer designer(Dir / "form.dfm");
    ASSERT_TRUE(designer.Ready());
    Click(designer.Surface, 40, 40);
    Settle(designer.Main);
    designer.ClickInspectorLine(2); // Title
    TypeAndEnter(designer.Inspector, L"Sales");
    // This change also leaves the form modified, which the prompt at closing depends on.
    ASSERT_TRUE(WaitFor([&] { return designer.Modified(); })) << "Enter set nothing";

    designer.ClickInspectorLine(0); // Name
    TypeAndEnter(designer.Inspector, L"not a name");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(designer.Process())) != nullptr; }))
        << "no message box";
    // Posted, not sent: a sent message would hold the test until the other process had dealt with
    // it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    Settle(designer.Main);
    EXPECT_EQ(designer.InPlaceText(), L"Dravon1");

    // Closing with the change asks whether to save; No closes without writing.
    PostMessageW(designer.Main, WM_CLOSE, 0, 0);
    HWND ask = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (ask = MessageBoxOf(designer.Process())) != nullptr; }))
        << "no save prompt";
    PostMessageW(ask, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    EXPECT_EQ(designer.Exit(), 0);
    EXPECT_EQ(ReadText(Dir / "form.dfm"), "object Form1: TForm\n  object Dravon1: TDravon\n  end\nend\n");
}

TEST_F(DesignerWindow, AFormFileThatCannotBeReadIsReportedBeforeAnyWindowWithExitCodeOne)
{
    // Neither object is closed by an end, so the text breaks off too early.
    WriteText(Dir / "bad.dfm", "object Form1: TForm\n  object D: TDravon\n");
    const fs::path err = Dir / "err.txt";
    // cmd strips the outermost pair of quotes, which leaves the quoted paths intact; it is there
    // for 2>, which puts the error output in a file.
    std::wstring command = L"cmd /c \"\"" + (Bin / "bplhost.exe").wstring() + L"\" design \"" +
                           (Bin / "zarnplenvo_121DU.bpl").wstring() + L"\" --form \"" +
                           (Dir / "bad.dfm").wstring() + L"\" 2> \"" + err.wstring() + L"\"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process));
    // A designer that opened its window would run on, and the wait would end after 30 seconds with
    // a failure.
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    // cmd /c ends with the exit code of the command it ran, so this is bplhost's.
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(code, 1u);
    EXPECT_NE(ReadText(err).find("Cannot read form file"), std::string::npos) << ReadText(err);
}
