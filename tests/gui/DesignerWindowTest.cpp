// bplhost design as a person uses it, on the OS's windows: the program is started as it is from a
// shell and driven from here by window messages, as mouse clicks and notifications reach it; what it
// shows is read back from the screen and through the OS's controls.
#include <gtest/gtest.h>

#include <windows.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The designer's layout in client coordinates, as the designer window sets it up.
constexpr int PaletteButtonLeft = 4, PaletteButtonTop = 24, PaletteButtonStep = 30, GlyphOffset = 6;
constexpr int InspectorHeader = 22, InspectorRow = 20, InspectorWidth = 280;
constexpr int DropX = 40, DropY = 30;
// The dialog's speed buttons, as its form file places them.
constexpr POINT LoadBitmapButton{264 + 64, 40 + 16}, OkButton{8 + 48, 264 + 16},
    CancelButton{8 + 48, 224 + 16};

// The modules' folder, which is this program's.
fs::path BinFolder()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}
const fs::path Bin = BinFolder();

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

std::wstring TextOf(HWND w)
{
    wchar_t text[1024] = L"";
    SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ClassOf(HWND w)
{
    wchar_t name[128] = L"";
    GetClassNameW(w, name, 128);
    return name;
}

struct TWindowSearch
{
    DWORD Process;
    std::wstring Start;
    HWND Found = nullptr;
};

BOOL CALLBACK MatchTopWindow(HWND w, LPARAM p)
{
    auto& s = *reinterpret_cast<TWindowSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    wchar_t text[256] = L"";
    GetWindowTextW(w, text, 256);
    if (owner == s.Process && IsWindowVisible(w) && std::wstring(text).rfind(s.Start, 0) == 0) {
        s.Found = w;
        return FALSE;
    }
    return TRUE;
}

// The visible top-level window of the process whose caption starts with the text, or nullptr.
HWND TopWindow(DWORD process, const std::wstring& captionStart)
{
    TWindowSearch search{process, captionStart};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

BOOL CALLBACK CollectChild(HWND w, LPARAM p)
{
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> list;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&list));
    return list;
}

// A click as the mouse gives it to the window under it, in that window's client coordinates.
void Click(HWND w, int x, int y)
{
    PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Waits until the window's thread has handled what was posted to it.
void Settle(HWND w)
{
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::uint32_t Rgb(COLORREF c)
{
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

// A screen pixel as 0xRRGGBB.
std::uint32_t ScreenPixel(HWND w, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(w, &p);
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return Rgb(c);
}

// The pixels of a w x h bitmap, rows top first, 32 bits each with red in the third byte.
std::vector<std::uint32_t> BitmapPixels(HDC dc, HBITMAP bitmap, int w, int h)
{
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = w;
    request.bmiHeader.biHeight = -h;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), pixels.data(), &request, DIB_RGB_COLORS);
    return pixels;
}

// The window's client area as the screen shows it, as a PNG file.
void WriteScreenshot(HWND window, const char* file)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int w = client.right, h = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    const std::vector<std::uint32_t> pixels = BitmapPixels(memory, bitmap, w, h);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (std::uint32_t p : pixels) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    stbi_write_png(file, w, h, 3, rgb.data(), w * 3);
}

// A bitmap of the package as the OS reads it: rows top first, 0xRRGGBB.
std::vector<std::uint32_t> ResourceBitmap(HMODULE module, const wchar_t* name, int& width, int& height)
{
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return {};
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    width = info.bmWidth;
    height = info.bmHeight;
    HDC dc = GetDC(nullptr);
    std::vector<std::uint32_t> pixels = BitmapPixels(dc, bitmap, width, height);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    for (auto& p : pixels)
        p &= 0xFFFFFFu;
    return pixels;
}

// A 24-bit picture of w x h whose pixel (x, y) is the colour PictureColour gives.
std::uint32_t PictureColour(int x, int y)
{
    return static_cast<std::uint32_t>((x * 8) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 8) & 0xFF) << 8 | ((x + y) % 2 ? 0xC0u : 0x40u);
}

void WritePicture(const fs::path& path, int w, int h)
{
    const int stride = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(stride * h), 0);
    auto put32 = [&file](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = PictureColour(x, y);
            std::uint8_t* p = &file[54 + static_cast<std::size_t>((h - 1 - y) * stride + x * 3)];
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The designer running as a program of its own.
class Designer
{
public:
    explicit Designer(const fs::path& form)
    {
        std::wstring command = L"\"" + (Bin / "bplhost.exe").wstring() + L"\" design \"" +
                               (Bin / "zarnplenvo_121DU.bpl").wstring() + L"\" --form \"" + form.wstring() +
                               L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &FProcess))
            return;
        WaitFor([this] { return (Main = TopWindow(FProcess.dwProcessId, L"bplhost design")) != nullptr; });
        if (!Main)
            return;
        Settle(Main);
        // The windows of the palette, the Object Inspector and the form, in the order they were made.
        for (HWND w : Children(Main))
            if (GetParent(w) == Main && ClassOf(w) == L"TVclWindow")
                Panes.push_back(w);
        if (Panes.size() == 3) {
            Palette = Panes[0];
            Inspector = Panes[1];
            Surface = Panes[2];
        }
    }
    ~Designer()
    {
        if (FProcess.hProcess) {
            if (WaitForSingleObject(FProcess.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(FProcess.hProcess, 99);
            CloseHandle(FProcess.hProcess);
            CloseHandle(FProcess.hThread);
        }
    }
    Designer(const Designer&) = delete;
    Designer& operator=(const Designer&) = delete;

    bool Ready() const { return Palette && Inspector && Surface; }
    std::wstring Caption() const { return TextOf(Main); }
    bool Modified() const
    {
        const std::wstring c = Caption();
        return c.size() >= 2 && c.compare(c.size() - 2, 2, L" *") == 0;
    }
    HWND Dialog(const std::wstring& caption) const { return TopWindow(FProcess.dwProcessId, caption); }

    void ClickInspectorLine(int line, int x = 60)
    {
        Click(Inspector, x, InspectorHeader + line * InspectorRow + InspectorRow / 2);
        Settle(Main);
    }
    // The in-place editor's text on the chosen line: the edit box's or the drop-down's.
    std::wstring InPlaceText() const
    {
        for (HWND w : Children(Inspector))
            if (IsWindowVisible(w) && (ClassOf(w) == L"Edit" || ClassOf(w) == L"ComboBox") &&
                GetParent(w) == Inspector)
                return TextOf(w);
        return L"<no editor>";
    }
    // Runs the background image dialog of the component's BackImage, which is line 1.
    HWND OpenBackImageDialog()
    {
        ClickInspectorLine(1, 6); // its box opens the sub-properties and chooses the line
        Click(Inspector, InspectorWidth - 10, InspectorHeader + InspectorRow + InspectorRow / 2);
        HWND dialog = nullptr;
        WaitFor([&] { return (dialog = Dialog(L"Dravon Background Bitmap")) != nullptr; });
        if (dialog)
            Settle(dialog);
        return dialog;
    }
    // Waits for the end of the program; its exit code, or -1.
    int Exit(int milliseconds = 20000)
    {
        if (WaitForSingleObject(FProcess.hProcess, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(FProcess.hProcess, &code);
        return static_cast<int>(code);
    }

    DWORD Process() const { return FProcess.dwProcessId; }

    HWND Main = nullptr, Palette = nullptr, Inspector = nullptr, Surface = nullptr;
    std::vector<HWND> Panes;

private:
    PROCESS_INFORMATION FProcess{};
};

// A window of the class directly on the parent (with that text, where one is given).
HWND ChildOfClass(HWND parent, const std::wstring& cls, const std::wstring& text = L"")
{
    for (HWND w : Children(parent))
        if (GetParent(w) == parent && ClassOf(w) == cls && (text.empty() || TextOf(w) == text))
            return w;
    return nullptr;
}

// Answers the OS's open-file dialog of the process with the file.
bool AnswerOpenDialog(DWORD process, const fs::path& file, HWND owner)
{
    HWND open = nullptr;
    WaitFor([&] { return (open = TopWindow(process, L"Open")) != nullptr; });
    if (!open)
        return false;
    Settle(open);
    HWND name = nullptr;
    if (HWND box = GetDlgItem(open, 0x47C))
        for (HWND w : Children(box))
            if (ClassOf(w) == L"Edit")
                name = w;
    if (!name)
        name = GetDlgItem(open, 0x480);
    if (!name)
        return false;
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.wstring().c_str()));
    PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
    return WaitFor([&] { return !IsWindow(open) || !IsWindowVisible(open); }) && (Settle(owner), true);
}

// The message box of the process, or nullptr.
HWND MessageBoxOf(DWORD process)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process && IsWindowVisible(w) && ClassOf(w) == L"#32770")
            return w;
    }
    return nullptr;
}

// Types into the Object Inspector's in-place editor and presses Enter there.
void TypeAndEnter(HWND inspector, const std::wstring& text)
{
    for (HWND w : Children(inspector))
        if (IsWindowVisible(w) && GetParent(w) == inspector &&
            (ClassOf(w) == L"Edit" || ClassOf(w) == L"ComboBox")) {
            HWND field = ClassOf(w) == L"Edit" ? w : ChildOfClass(w, L"Edit");
            SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SetForegroundWindow(GetAncestor(inspector, GA_ROOT));
            PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(field, WM_KEYUP, VK_RETURN, 0xC0000001);
            return;
        }
}

class DesignerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dir = fs::temp_directory_path() / "designer-window";
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        std::error_code e;
        fs::remove_all(Dir, e);
    }
    fs::path Dir;
};

} // namespace

TEST_F(DesignerWindow, PaletteShowsTheEightButtonsInOrderWithTheirBitmapsPixels)
{
    WriteText(Dir / "empty.dfm", "object Form1: TForm\nend\n");
    Designer designer(Dir / "empty.dfm");
    ASSERT_TRUE(designer.Ready()) << "no designer window with its three panes";
    HMODULE package =
        LoadLibraryExW((Bin / "zarnplenvo_121DU.bpl").wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(package, nullptr);
    const wchar_t* names[] = {L"TDRAVON",    L"TIMPEDANCEDIAGRAM", L"TISOLINEVIEW", L"TQUARTILEVIEW",
                              L"TDIALMETER", L"THUELEGEND",        L"TSURFACEVIEW", L"TORBITVIEW"};
    const std::uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < 8; ++i) {
        int w = 0, h = 0;
        const auto pixels = ResourceBitmap(package, names[i], w, h);
        ASSERT_EQ(w, 16) << i;
        ASSERT_EQ(h, 16) << i;
        // The bottom-left pixel's colour is the transparent one: the button's face shows there.
        const std::uint32_t transparent = pixels[static_cast<std::size_t>(15 * 16)];
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t want = pixels[static_cast<std::size_t>(y * 16 + x)];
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
    ASSERT_TRUE(WaitFor([&] { return designer.Modified(); })) << "no drop";

    HWND dialog = designer.OpenBackImageDialog();
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    Click(dialog, LoadBitmapButton.x, LoadBitmapButton.y);
    ASSERT_TRUE(AnswerOpenDialog(designer.Process(), Dir / "tile.bmp", dialog)) << "no open-file dialog";
    HWND include = ChildOfClass(dialog, L"Button", L"Include Path");
    HWND fill = ChildOfClass(dialog, L"ComboBox");
    ASSERT_NE(include, nullptr);
    ASSERT_NE(fill, nullptr);
    PostMessageW(include, BM_CLICK, 0, 0);
    Settle(dialog);
    SendMessageW(fill, CB_SETCURSEL, 2, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(fill), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(fill));
    Settle(dialog);
    EXPECT_EQ(TextOf(fill), L"bfTile");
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
    for (int y = PictureHeight + 8; y < 3 * PictureHeight + 8; y += 7)
        for (int x = 2; x < 4 * PictureWidth; x += 5) {
            ++looked;
            const std::uint32_t got = ScreenPixel(designer.Surface, faceLeft + x, faceTop + y);
            const std::uint32_t want = PictureColour(x % PictureWidth, y % PictureHeight);
            if (got != want && ++wrong <= 5)
                first << " (" << x << "," << y << ") " << std::hex << got << " not " << want << std::dec;
        }
    EXPECT_EQ(wrong, 0) << "of " << looked << ":" << first.str();

    // The screenshot for the documentation: the designer with its tiled chart.
    if (const char* shot = std::getenv("BPL_DESIGNER_SHOT"))
        WriteScreenshot(designer.Main, shot);

    // Save writes exactly those three values for the component.
    Click(designer.Main, 4 + 32, 24 + 14);
    ASSERT_TRUE(WaitFor([&] { return !designer.Modified(); })) << "Save left the form modified";
    const std::string saved = ReadText(Dir / "form.dfm");
    const std::string name(shownName.begin(), shownName.end());
    EXPECT_NE(saved.find("  object Dravon1: TDravon\n    BackImage.Name = '" + name +
                         "'\n    BackImage.IncldPath = True\n    BackImage.FillMode = bfTile\n  end\n"),
              std::string::npos)
        << saved;

    PostMessageW(designer.Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(designer.Exit(), 0) << "closing after the save asked something";
}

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
    ASSERT_TRUE(WaitFor([&] { return designer.Modified(); })) << "Enter set nothing";

    designer.ClickInspectorLine(0); // Name
    TypeAndEnter(designer.Inspector, L"not a name");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(designer.Process())) != nullptr; }))
        << "no message box";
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
    WriteText(Dir / "bad.dfm", "object Form1: TForm\n  object D: TDravon\n");
    const fs::path err = Dir / "err.txt";
    std::wstring command = L"cmd /c \"\"" + (Bin / "bplhost.exe").wstring() + L"\" design \"" +
                           (Bin / "zarnplenvo_121DU.bpl").wstring() + L"\" --form \"" +
                           (Dir / "bad.dfm").wstring() + L"\" 2> \"" + err.wstring() + L"\"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(code, 1u);
    EXPECT_NE(ReadText(err).find("Cannot read form file"), std::string::npos) << ReadText(err);
}
