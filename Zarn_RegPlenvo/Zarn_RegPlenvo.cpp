/*
 * Registers the chart components and the background image editor with the designer.
 * ZarnRegPlenvoRegister does the registration; the initialization and finalization entry points
 * share only a counter, which balanced calls bring back to 0.
 */
#include "Zarn_RegPlenvo.hpp"

#include "BakGndFileProperty.hpp"
#include "DesignIntf.hpp"
#include "ZarnChart.hpp"

namespace {
const char16_t* const PalettePage = u"Zarn-Chart";
int UnitInitCount = 0;
} // namespace

extern "C" void ZarnRegPlenvoRegister()
{
    // Turns off demand loading for the package before anything is registered.
    ForceDemandLoadState(dlDisable);
    RegisterComponents(PalettePage, {ClassOf<TDravon>(), ClassOf<TImpedanceDiagram>(),
                                     ClassOf<TIsolineView>(), ClassOf<TQuartileView>(), ClassOf<TDialMeter>(),
                                     ClassOf<THueLegend>(), ClassOf<TSurfaceView>(), ClassOf<TOrbitView>()});
    RegisterPropertyEditor(TypeInfoOf<TBakGndImg>(), ClassOf<TDravon>(), u"", ClassOf<TBakGndFileProperty>());
}

extern "C" void ZarnRegPlenvoInitialization()
{
    --UnitInitCount;
}
extern "C" void ZarnRegPlenvoFinalization()
{
    ++UnitInitCount;
}
