// The one-pixel lines of which the controls without windows draw their edges and frames.
#pragma once

#include "Canvas.hpp"

// A line from (x1, y1) to (x2, y2), that end excluded, in the colour.
inline void Line(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2)
{
    canvas.Pen()->Color = color;
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}
