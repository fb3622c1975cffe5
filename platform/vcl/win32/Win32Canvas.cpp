// The GDI canvas: solid fills and one-pixel lines through the device context's own brush and pen
// (no objects to free), text in a font made for the canvas, bitmaps from their decoded pixels.
#include "Win32Internal.hpp"

#include <cstring>
#include <vector>

COLORREF ColorToRGB(TColor color)
{
    // Negative values stand for system colours, whose index is in the low byte: 0x80000005 becomes
    // GetSysColor(5). Other values already have COLORREF's byte order, with red lowest, and only
    // lose their top byte.
    if (color < 0)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color) & 0x00FFFFFFu;
}

namespace {
LOGFONTW FontDescription(const TFont& font)
{
    // Zeroing the whole structure matters twice: it terminates the face name copied below, and it
    // lets SelectFont compare two descriptions with memcmp, unused tail of the name included.
    LOGFONTW lf{};
    lf.lfHeight = font.GetHeight();
    lf.lfWeight = font.GetStyle().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.GetStyle().Contains(fsItalic);
    lf.lfUnderline = font.GetStyle().Contains(fsUnderline);
    lf.lfStrikeOut = font.GetStyle().Contains(fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(font.GetCharset());
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    const String& name = font.GetName();
    // At most 31 characters are copied, so the last element of lfFaceName stays zero; a longer
    // name is cut.
    const std::size_t n = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, name.data(), n * sizeof(wchar_t));
    return lf;
}

BITMAPINFO TopDownInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height tells GDI that the first row in memory is the top one. With 32 bits a
    // pixel, rows need no padding either.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// R | G << 8 | B << 16 | A << 24 to the DIB's B, G, R, 0.
std::uint32_t ToBgr(std::uint32_t p)
{
    // Swaps red and blue and drops alpha: 0xFF332211 (R 0x11, G 0x22, B 0x33) becomes 0x00112233.
    return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}
} // namespace

HFONT CreateFontOf(const TFont& font)
{
    const LOGFONTW lf = FontDescription(font);
    return CreateFontIndirectW(&lf);
}

void SetTextIfChanged(HWND window, const String& text)
{
    if (WindowText(window) != WideChars(text))
        SetWindowTextW(window, WideChars(text));
}

TGdiCanvas::TGdiCanvas(HDC dc) : FDC(dc)
{
    // With the stock brush and pen selected, a colour change is only a call to SetDCBrushColor or
    // SetDCPenColor.
    SelectObject(FDC, GetStockObject(DC_BRUSH));
    SelectObject(FDC, GetStockObject(DC_PEN));
    SetBkMode(FDC, TRANSPARENT);
    FOldFont = GetCurrentObject(FDC, OBJ_FONT);
}

TGdiCanvas::~TGdiCanvas()
{
    // GDI does not delete a font properly while it is selected, so the original one goes back in
    // before the loop.
    SelectObject(FDC, FOldFont);
    for (const auto& font : FFonts)
        DeleteObject(font.second);
}

void TGdiCanvas::BeginControl(const TRect& bounds)
{
    FSaved = SaveDC(FDC);
    // The clip rectangle is in the coordinates in force before the origin moves. Clipping after
    // the move would add the offset twice: bounds starting at 10 would clip from 20.
    IntersectClipRect(FDC, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    POINT origin;
    GetViewportOrgEx(FDC, &origin);
    // The offset is added to the existing origin, so an offset already set on the context is kept.
    // Afterwards 0, 0 is the control's top left corner.
    SetViewportOrgEx(FDC, origin.x + bounds.Left, origin.y + bounds.Top, nullptr);
}

void TGdiCanvas::EndControl()
{
    // Restoring the context also restores the font selected at BeginControl's time.
    RestoreDC(FDC, FSaved);
    FSaved = 0;
}

void TGdiCanvas::FillRect(const TRect& rect)
{
    SetDCBrushColor(FDC, ColorToRGB(Brush()->Color));
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::FillRect(FDC, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void TGdiCanvas::MoveTo(int x, int y)
{
    MoveToEx(FDC, x, y, nullptr);
}

void TGdiCanvas::LineTo(int x, int y)
{
    SetDCPenColor(FDC, ColorToRGB(Pen()->Color));
    ::LineTo(FDC, x, y);
}

void TGdiCanvas::SelectFont()
{
    // Looked up again for each text call, because the font's properties may have changed and
    // EndControl may have put another font back.
    const LOGFONTW wanted = FontDescription(*Font());
    for (const auto& font : FFonts)
        if (std::memcmp(&wanted, &font.first, sizeof wanted) == 0) {
            SelectObject(FDC, font.second);
            return;
        }
    HFONT font = CreateFontIndirectW(&wanted);
    FFonts.emplace_back(wanted, font);
    SelectObject(FDC, font);
}

void TGdiCanvas::TextRect(const TRect& clip, int x, int y, const String& text)
{
    SelectFont();
    SetTextColor(FDC, ColorToRGB(Font()->GetColor()));
    const RECT r{clip.Left, clip.Top, clip.Right, clip.Bottom};
    ExtTextOutW(FDC, x, y, ETO_CLIPPED, &r, WideChars(text), static_cast<UINT>(text.size()), nullptr);
}

TSize TGdiCanvas::TextExtent(const String& text)
{
    // Measures with the same font that TextRect draws with, whatever the context had selected.
    SelectFont();
    SIZE size{};
    GetTextExtentPoint32W(FDC, WideChars(text), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

void TGdiCanvas::Draw(int x, int y, const TBitmap& bitmap, TColor transparent)
{
    if (bitmap.GetEmpty())
        return;
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    const TPixels& pixels = bitmap.GetPixels();
    if (transparent == clNone) {
        // The bitmap is const, so the channels are swapped in a copy, which then goes out in one
        // call.
        std::vector<std::uint32_t> bgr(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            bgr[i] = ToBgr(pixels[i]);
        const BITMAPINFO info = TopDownInfo(w, h);
        SetDIBitsToDevice(FDC, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                          static_cast<UINT>(h), bgr.data(), &info, DIB_RGB_COLORS);
        return;
    }
    // Each row in runs of pixels that are not of the transparent colour.
    const std::uint32_t key = static_cast<std::uint32_t>(transparent) & 0x00FFFFFFu;
    // One buffer serves all runs, since none is longer than a row.
    std::vector<std::uint32_t> run(static_cast<std::size_t>(w));
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* line =
            pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
        for (int col = 0; col < w;) {
            // Alpha is masked off, so a pixel matches the key by its colour alone.
            if ((line[col] & 0x00FFFFFFu) == key) {
                ++col;
                continue;
            }
            int end = col;
            // In a row K A B K K C, where K is the key, this yields two runs: columns 1 to 2, then
            // column 5. What is already on the canvas shows through at the K columns.
            while (end < w && (line[end] & 0x00FFFFFFu) != key) {
                run[static_cast<std::size_t>(end - col)] = ToBgr(line[end]);
                ++end;
            }
            // The run is described as an image of its own, one row high, so its source starts at 0
            // while col and row shift only the destination.
            const BITMAPINFO info = TopDownInfo(end - col, 1);
            SetDIBitsToDevice(FDC, x + col, y + row, static_cast<DWORD>(end - col), 1, 0, 0, 0, 1, run.data(),
                              &info, DIB_RGB_COLORS);
            // The run holds at least the pixel at col, so end is greater than col and the loop
            // always advances.
            col = end;
        }
    }
}
