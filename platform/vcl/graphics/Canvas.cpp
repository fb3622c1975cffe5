// The drawing surface's state shared by every backend's canvas.
#include "Canvas.hpp"

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

void TCanvas::FrameRect(const TRect& r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    FillRect(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1));
    FillRect(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1));
}
