// Driving bplhost design from a test program, as a person uses it: the program started as from a
// shell, found by its windows, given clicks and keys, and read back through the OS and the screen.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// The designer's layout in client coordinates, as the designer window sets it up.
constexpr int PaletteButtonLeft = 4, PaletteButtonTop = 24, PaletteButtonStep = 30, GlyphOffset = 6;
constexpr int InspectorHeader = 22, InspectorRow = 20, InspectorWidth = 280;
constexpr int DropX = 40, DropY = 30;
// The dialog's speed buttons, as its form file places them.
constexpr POINT LoadBitmapButton{264 + 64, 40 + 16}, OkButton{8 + 48, 264 + 16},
    CancelButton{8 + 48, 224 + 16};

// The modules' folder, which is this program's.
inline fs::path BinFolder()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}
inline const fs::path Bin = BinFolder();

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

inline std::wstring TextOf(HWND w)
{
    wchar_t text[1024] = L"";
    SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

inline std::wstring ClassOf(HWND w)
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

inline BOOL CALLBACK MatchTopWindow(HWND w, LPARAM p)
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
inline HWND TopWindow(DWORD process, const std::wstring& captionStart)
{
    TWindowSearch search{process, captionStart};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

inline BOOL CALLBACK CollectChild(HWND w, LPARAM p)
{
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}

inline std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> list;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&list));
    return list;
}

// A click as the mouse gives it to the window under it, in that window's client coordinates.
inline void Click(HWND w, int x, int y)
{
    PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Waits until the window's thread has handled what was posted to it.
inline void Settle(HWND w)
{
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

inline std::uint32_t Rgb(COLORREF c)
{
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

// A screen pixel as 0xRRGGBB.
inline std::uint32_t ScreenPixel(HWND w, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(w, &p);
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return Rgb(c);
}

// The pixels of a w x h bitmap, rows top first, 32 bits each with red in the third byte.
inline std::vector<std::uint32_t> BitmapPixels(HDC dc, HBITMAP bitmap, int w, int h)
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

// A bitmap of the package as the OS reads it: rows top first, 0xRRGGBB.
inline std::vector<std::uint32_t> ResourceBitmap(HMODULE module, const wchar_t* name, int& width, int& height)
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
inline std::uint32_t PictureColour(int x, int y)
{
    return static_cast<std::uint32_t>((x * 8) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 8) & 0xFF) << 8 | ((x + y) % 2 ? 0xC0u : 0x40u);
}

inline void WritePicture(const fs::path& path, int w, int h)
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
inline HWND ChildOfClass(HWND parent, const std::wstring& cls, const std::wstring& text = L"")
{
    for (HWND w : Children(parent))
        if (GetParent(w) == parent && ClassOf(w) == cls && (text.empty() || TextOf(w) == text))
            return w;
    return nullptr;
}

// In the background image dialog: Include Path ticked and bfTile chosen, through the messages the OS's
// controls send; false where the dialog lacks either control.
inline bool TickIncludePathAndChooseTile(HWND dialog)
{
    HWND include = ChildOfClass(dialog, L"Button", L"Include Path");
    HWND fill = ChildOfClass(dialog, L"ComboBox");
    if (!include || !fill)
        return false;
    PostMessageW(include, BM_CLICK, 0, 0);
    Settle(dialog);
    SendMessageW(fill, CB_SETCURSEL, 2, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(fill), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(fill));
    Settle(dialog);
    return true;
}

// Answers the OS's open-file dialog of the process with the file.
inline bool AnswerOpenDialog(DWORD process, const fs::path& file, HWND owner)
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
inline HWND MessageBoxOf(DWORD process)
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
inline void TypeAndEnter(HWND inspector, const std::wstring& text)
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

// Input as the OS's input queue takes it from the mouse and the keyboard: it goes to the window
// under the cursor and to the focused window of the foreground one, as a person's does.
inline void MouseInput(int screenX, int screenY, DWORD flags)
{
    // The cursor is put on the pixel itself: absolute input coordinates in 65536ths of the screen
    // can land a pixel off.
    SetCursorPos(screenX, screenY);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags ? flags : MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

inline POINT ScreenOf(HWND w, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(w, &p);
    return p;
}

inline void MouseTo(HWND w, int x, int y)
{
    const POINT p = ScreenOf(w, x, y);
    MouseInput(p.x, p.y, 0);
}

inline void MouseDown(HWND w, int x, int y)
{
    const POINT p = ScreenOf(w, x, y);
    MouseInput(p.x, p.y, MOUSEEVENTF_LEFTDOWN);
}

inline void MouseUp(HWND w, int x, int y)
{
    const POINT p = ScreenOf(w, x, y);
    MouseInput(p.x, p.y, MOUSEEVENTF_LEFTUP);
}

inline void MouseClick(HWND w, int x, int y)
{
    MouseTo(w, x, y);
    MouseDown(w, x, y);
    MouseUp(w, x, y);
}

// A drag with the left button from one point to another, in steps as a hand moves.
inline void MouseDrag(HWND w, int fromX, int fromY, int toX, int toY)
{
    MouseTo(w, fromX, fromY);
    MouseDown(w, fromX, fromY);
    for (int step = 1; step <= 4; ++step)
        MouseTo(w, fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4);
    MouseUp(w, toX, toY);
}

inline void KeyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The arrow keys and Del of a keyboard's own block are extended keys, not the number pad's.
    const bool extended = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof input);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A key, with the modifier keys held while it is pressed.
inline void Keys(std::initializer_list<WORD> modifiers, WORD key)
{
    for (WORD m : modifiers)
        KeyInput(m, false);
    KeyInput(key, false);
    KeyInput(key, true);
    for (auto m = modifiers.end(); m != modifiers.begin();)
        KeyInput(*--m, true);
}

// Lower-case letters, digits and spaces typed on the keyboard.
inline void TypeKeys(const std::string& text)
{
    for (char c : text)
        Keys({}, static_cast<WORD>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
}

// The window of the thread's keyboard focus.
inline HWND FocusOf(HWND w)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info);
    return info.hwndFocus;
}

// A visible combo box on the parent (the Object Inspector's drop-down), or nullptr.
inline HWND ShownCombo(HWND parent)
{
    for (HWND w : Children(parent))
        if (GetParent(w) == parent && IsWindowVisible(w) && ClassOf(w) == L"ComboBox")
            return w;
    return nullptr;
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
