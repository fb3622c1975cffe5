// The drawing surface's state shared by every backend's canvas.
#include "Canvas.hpp"

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;
