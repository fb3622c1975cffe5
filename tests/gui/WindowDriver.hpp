// Driving windows from a thread of the test while the dialog's thread runs its modal loop: finding
// windows, reading them through the OS, synthetic mouse and keyboard input, and the pixels shown.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Polls until the condition holds; false after the timeout.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Lets the window's thread take what is queued for it: input, sent messages, paints.
void Settle(HWND window);

// A visible top-level window of that class and caption (nullptr for any), owned by owner if given.
HWND FindShown(const wchar_t* className, const wchar_t* caption, HWND owner = nullptr);
HWND WaitForShown(const wchar_t* className, const wchar_t* caption, HWND owner = nullptr);

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);
// The direct children in order from the top of the z-order.
std::vector<HWND> Children(HWND parent);
// The child whose text is this, or whose class is this when text is nullptr.
HWND ChildWithText(HWND parent, const wchar_t* text);
HWND ChildOfClass(HWND parent, const wchar_t* className);
// The window with the keyboard focus on the thread that owns this window.
HWND FocusOf(HWND window);

// Synthetic input as the OS's input queue takes it from a mouse and a keyboard.
void MoveMouse(HWND window, int clientX, int clientY);
void MouseButton(bool down);
void ClickAt(HWND window, int clientX, int clientY);
void ClickScreen(int x, int y);
void Key(WORD virtualKey);
void TypeText(const std::wstring& text);

// The window's client area as the screen shows it: each pixel 0x00RRGGBB, rows top first.
struct TShownPixels
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};
TShownPixels CaptureClient(HWND window);
// The whole window, frame included, from the screen.
TShownPixels CaptureWindow(HWND window);
// A system colour as 0x00RRGGBB.
std::uint32_t SysColor(int index);
std::uint32_t Rgb(COLORREF c);
// Writes the pixels as a 24-bit .bmp file.
void WriteBmp(const std::wstring& path, const TShownPixels& image);
