// What the package's Register is expected to do, as the IDE records it.
#pragma once

#include "System.hpp"

#include <vector>

inline const String ExpectedPalettePage = u"Zarn-Chart";

// The chart classes in palette order.
inline const std::vector<String> ExpectedPaletteClasses = {
    u"TDravon",    u"TImpedanceDiagram", u"TIsolineView", u"TQuartileView",
    u"TDialMeter", u"THueLegend",        u"TSurfaceView", u"TOrbitView"};

// Register's three steps in order, as the IDE's trace shows them.
inline const std::vector<String> ExpectedRegistrationCalls = {
    u"ForceDemandLoadState(dlDisable)",
    u"RegisterComponents('Zarn-Chart', [TDravon, TImpedanceDiagram, TIsolineView, TQuartileView, TDialMeter, "
    u"THueLegend, TSurfaceView, TOrbitView])",
    u"RegisterPropertyEditor(TBakGndImg, TDravon, '', TBakGndFileProperty)"};
