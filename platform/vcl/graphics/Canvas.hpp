// Canvases: the drawing surface on which a control paints itself. A window backend provides one for
// each paint; coordinates are the painted control's own, with (0, 0) its top-left corner, and
// nothing is drawn outside the control.
#pragma once

#include "Graphics.hpp"

struct TPoint
{
    int X = 0;
    int Y = 0;
};

struct TSize
{
    int cx = 0;
    int cy = 0;
};

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};

inline TRect Rect(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}

// The colour with which FillRect fills.
struct TBrush
{
    TColor Color = clWhite;
};

// The colour with which LineTo draws, one pixel wide.
struct TPen
{
    TColor Color = clBlack;
};

class VCL_API TCanvas
{
public:
    TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas();

    TBrush* Brush() { return &FBrush; }
    TPen* Pen() { return &FPen; }
    // The font of text output.
    TFont* Font() { return &FFont; }

    // Fills the rectangle, right and bottom edge excluded, with the brush colour.
    virtual void FillRect(const TRect& rect) = 0;
    // A line from the pen position to (x, y), that end excluded, in the pen colour.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // A frame one pixel wide along the inside of the rectangle, in the brush colour.
    void FrameRect(const TRect& rect);
    // The text with its top-left corner at (x, y) in the font, on a transparent background, with
    // nothing drawn outside the clip rectangle.
    virtual void TextRect(const TRect& clip, int x, int y, const String& text) = 0;
    virtual TSize TextExtent(const String& text) = 0;
    int TextWidth(const String& text) { return TextExtent(text).cx; }
    int TextHeight(const String& text) { return TextExtent(text).cy; }
    // The bitmap at its own size with its top-left corner at (x, y); pixels of the colour
    // transparent (clNone for none) leave what lies below.
    virtual void Draw(int x, int y, const TBitmap& bitmap, TColor transparent = clNone) = 0;

private:
    TBrush FBrush;
    TPen FPen;
    TFont FFont;
};
