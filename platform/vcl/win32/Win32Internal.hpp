// Pieces of the Win32 backend shared by its files.
#pragma once

#include "Canvas.hpp"
#include "Dialogs.hpp"
#include "Win32Controls.hpp"

#include <windows.h>

#include <utility>
#include <vector>

// A colour as the OS's GDI takes it; system colours through GetSysColor.
COLORREF ColorToRGB(TColor color);
// A GDI font of the description; the caller deletes it.
HFONT CreateFontOf(const TFont& font);
// Sets the window's text where it differs, so that a caret and selection stay where they are.
void SetTextIfChanged(HWND window, const String& text);
// The descriptions of the check box, combo box and edit box windows.
void RegisterStandardControlWindows();
// The program's file name without folder and extension: the title of its message boxes.
std::wstring ProgramTitle();
// The OS's open-file (save false) or save-file dialog over owner, with a filter of
// "Description|pattern|…" pairs; true, with fileName set, when the user chose a file.
bool OsFileDialog(bool save, HWND owner, const String& filter, const String& defaultExt, String& fileName);
// The OS's message box over the active window: Yes/No (with Cancel when `cancel`) when `yesNo`,
// otherwise OK (with Cancel); returns the modal result.
int OsMessageDialog(const String& text, TMsgDlgType type, bool yesNo, bool cancel);
// The save-file dialog over the active window: the chosen name in `fileName` (which proposes one on
// the way in); false when the user cancelled.
bool OsSaveFileDialog(const String& filter, const String& defaultExt, String& fileName);

// A canvas on a device context: one control at a time is painted, in its own coordinates, clipped
// to its bounds. The canvas frees the font it made.
class TGdiCanvas final : public TCanvas
{
public:
    explicit TGdiCanvas(HDC dc);
    ~TGdiCanvas() override;

    // The control's bounds in the device context's coordinates: origin and clip rectangle.
    void BeginControl(const TRect& bounds);
    void EndControl();

    void FillRect(const TRect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextRect(const TRect& clip, int x, int y, const String& text) override;
    TSize TextExtent(const String& text) override;
    void Draw(int x, int y, const TBitmap& bitmap, TColor transparent = clNone) override;

private:
    void SelectFont();

    HDC FDC;
    int FSaved = 0;
    HGDIOBJ FOldFont = nullptr;
    // Every font made, kept until the end: a restored context may select any of them again.
    std::vector<std::pair<LOGFONTW, HFONT>> FFonts;
};
