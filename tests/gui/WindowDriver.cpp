/*
 * Drives the windows of a dialog from a thread other than the dialog's: it finds them by polling,
 * reads their text by message, feeds input through SendInput and copies pixels off the screen.
 * Client points are turned into screen points first, and LastPoint keeps the latest one so that
 * MouseButton can press or release there without being given a position. SendInput returns before
 * the target has handled the event, so a check that follows input needs Settle or WaitUntil in
 * between. Captures read the screen itself, so another window lying on top appears in them.
 */
#include "WindowDriver.hpp"

#include "BmpFixture.hpp"

#include <filesystem>
#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void Settle(HWND window)
{
    // Input reaches the thread's queue on its own time; a sent message comes back only once the
    // thread is in its loop again.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DWORD_PTR result;
        // The time limit keeps a hung thread from blocking the test for good: each round waits at
        // most 5 seconds for the answer.
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result);
    }
}

namespace {
struct TFindArgs
{
    const wchar_t* ClassName;
    const wchar_t* Caption;
    HWND Owner;
    HWND Found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM lParam)
{
    auto& a = *reinterpret_cast<TFindArgs*>(lParam);
    if (!IsWindowVisible(window))
        return TRUE;
    if (a.ClassName && ClassOf(window) != a.ClassName)
        return TRUE;
    // Reading a caption sends a message that the window's own thread must answer, so the class
    // test comes first and spares the windows it rules out.
    if (a.Caption && TextOf(window) != a.Caption)
        return TRUE;
    if (a.Owner && GetWindow(window, GW_OWNER) != a.Owner)
        return TRUE;
    a.Found = window;
    return FALSE;
}

void Send(INPUT input)
{
    SendInput(1, &input, sizeof input);
}
} // namespace

HWND FindShown(const wchar_t* className, const wchar_t* caption, HWND owner)
{
    TFindArgs a{className, caption, owner, nullptr};
    EnumWindows(FindProc, reinterpret_cast<LPARAM>(&a));
    return a.Found;
}

HWND WaitForShown(const wchar_t* className, const wchar_t* caption, HWND owner)
{
    // The first open-file dialog of a process takes its time on a busy machine.
    HWND found = nullptr;
    // Each poll overwrites found, so after a timeout it holds the null of the last failed search.
    WaitUntil([&] { return (found = FindShown(className, caption, owner)) != nullptr; },
              std::chrono::seconds(60));
    return found;
}

std::wstring TextOf(HWND window)
{
    wchar_t buffer[1024] = L"";
    // The size counts the terminator, so text beyond 1023 characters is cut off. WM_GETTEXT also
    // reads controls of another process, which GetWindowText does not.
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::wstring ClassOf(HWND window)
{
    wchar_t buffer[256] = L"";
    GetClassNameW(window, buffer, 256);
    return buffer;
}

RECT ChildRect(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is laid out as two POINTs, so one call with a count of 2 maps both corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> list;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        list.push_back(c);
    return list;
}

HWND ChildWithText(HWND parent, const wchar_t* text)
{
    for (HWND c : Children(parent))
        if (TextOf(c) == text)
            return c;
    return nullptr;
}

HWND ChildOfClass(HWND parent, const wchar_t* className)
{
    for (HWND c : Children(parent))
        if (ClassOf(c) == className)
            return c;
    return nullptr;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

namespace {
// An input of the mouse at a point of the screen: every event carries the point, so that none
// depends on where an earlier one left the cursor.
void MouseAt(int x, int y, DWORD flags)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute coordinates run over 65536 steps per screen side, and adding half the width rounds
    // to the nearest step. On a screen 1920 wide, x = 5 gives 328640 / 1920 = 171; cutting off
    // would give 170, which is 4.98 pixels and so short of pixel 5.
    input.mi.dx = (x * 65536 + w / 2) / w;
    input.mi.dy = (y * 65536 + h / 2) / h;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    Send(input);
}

POINT ScreenPoint(HWND window, int clientX, int clientY)
{
    POINT p{clientX, clientY};
    ClientToScreen(window, &p);
    return p;
}

// The latest pointer position in screen coordinates, set by MoveMouse and ClickScreen and read by
// MouseButton, so a drag is a press, moves and a release.
POINT LastPoint{0, 0};
} // namespace

void MoveMouse(HWND window, int clientX, int clientY)
{
    LastPoint = ScreenPoint(window, clientX, clientY);
    MouseAt(LastPoint.x, LastPoint.y, 0);
    // A person's pause: a press that follows a move at once is sometimes lost under Wine.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void MouseButton(bool down)
{
    MouseAt(LastPoint.x, LastPoint.y, down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void ClickAt(HWND window, int clientX, int clientY)
{
    const POINT p = ScreenPoint(window, clientX, clientY);
    ClickScreen(p.x, p.y);
}

void ClickScreen(int x, int y)
{
    // With a person's pauses: the OS's tracking of a press on the frame needs them.
    LastPoint = {x, y};
    MouseAt(x, y, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    MouseAt(x, y, MOUSEEVENTF_LEFTDOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    MouseAt(x, y, MOUSEEVENTF_LEFTUP);
}

void Key(WORD virtualKey)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    Send(input);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(input);
}

void TypeText(const std::wstring& text)
{
    for (wchar_t ch : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0, so the keyboard
        // layout does not matter.
        input.ki.wScan = ch;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        Send(input);
        input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        Send(input);
    }
}

namespace {
TShownPixels CaptureScreenRect(const RECT& r)
{
    TShownPixels image;
    image.Width = r.right - r.left;
    image.Height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.Width;
    info.bmiHeader.biHeight = -image.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, image.Width, image.Height, screen, r.left, r.top, SRCCOPY);
    // GDI may batch drawing calls, so the copy must be flushed before the bits are read directly.
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    image.Pixels.assign(p, p + static_cast<std::size_t>(image.Width) * image.Height);
    // The top byte of a 32-bit BI_RGB pixel has no defined value; once it is cleared, pixels can
    // be compared with what Rgb returns.
    for (auto& px : image.Pixels)
        px &= 0x00FFFFFFu;
    // The bitmap must leave the DC before it is deleted. Deleting it frees bits, which is why the
    // pixels were copied out above.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}
} // namespace

TShownPixels CaptureClient(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return CaptureScreenRect(r);
}

TShownPixels CaptureWindow(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return CaptureScreenRect(r);
}

std::uint32_t Rgb(COLORREF c)
{
    // A COLORREF is 0x00BBGGRR, so red and blue change places: 0x00332211 becomes 0x00112233.
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

std::uint32_t SysColor(int index)
{
    return Rgb(GetSysColor(index));
}

void WriteBmp(const std::wstring& path, const TShownPixels& image)
{
    // The file maker takes R | G << 8 | B << 16; the screen's pixels are 0x00RRGGBB.
    WriteBytes(std::filesystem::path(path), MakeBmp(image.Width, image.Height, [&image](int x, int y) {
                   const std::uint32_t c = image.At(x, y);
                   return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
               }));
}
