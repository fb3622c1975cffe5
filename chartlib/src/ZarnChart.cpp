/*
 * Publishes the chart classes' properties by name and defines the background image's setters. A
 * property entry ties a name to a field or getter and, where writing is allowed, to a setter. The
 * image setters first report the new value as text, then store it.
 */
#include "ZarnChart.hpp"

#include "TypInfo.hpp"

PUBLISHED_TABLE(TBakGndImg, Fields{}, Methods{},
                Properties{
                    Property(u"Name", &TBakGndImg::Name, &TBakGndImg::SetName),
                    WithDefault(Property(u"IncldPath", &TBakGndImg::IncldPath, &TBakGndImg::SetIncldPath), 0),
                    WithDefault(Property(u"FillMode", &TBakGndImg::FillMode, &TBakGndImg::SetFillMode), 0)})

TBakGndImg::~TBakGndImg() = default;

void TBakGndImg::SetIncldPath(bool value)
{
    // Reported before the store, so IncldPath still holds the old value during the call, and an
    // exception from it leaves the field unchanged.
    NotifyPropertyWrite(*this, u"SetIncldPath", value ? u"True" : u"False");
    IncldPath = value;
}

void TBakGndImg::SetName(const String& value)
{
    NotifyPropertyWrite(*this, u"SetName", value);
    Name = value;
}

void TBakGndImg::SetFillMode(TBkgFill value)
{
    // The enumerator's name is reported, so value 1 goes out as bfStretch.
    NotifyPropertyWrite(*this, u"SetFillMode", GetEnumName(TypeInfoOf<TBkgFill>(), value));
    FillMode = value;
}

// BackImage has no setter because the chart owns the image through a unique_ptr; the image's own
// properties are changed instead.
PUBLISHED_TABLE(
    TDravon, Fields{}, Methods{},
    Properties{Property(u"BackImage", &TDravon::GetBackImage, nullptr),
               Property(u"Title", &TDravon::GetTitle, &TDravon::SetTitle),
               WithDefault(Property(u"ShowLegend", &TDravon::GetShowLegend, &TDravon::SetShowLegend), 1)})

TDravon::TDravon(TComponent* owner) : TComponent(owner) {}
TDravon::~TDravon() = default;

// The default 64 repeats FResolution's initializer in the header, so the two must change together.
PUBLISHED_TABLE(TChartView, Fields{}, Methods{},
                Properties{Property(u"Title", &TChartView::GetTitle, &TChartView::SetTitle),
                           WithDefault(Property(u"Resolution", &TChartView::GetResolution,
                                                &TChartView::SetResolution),
                                       64)})

TChartView::TChartView(TComponent* owner) : TComponent(owner) {}
TChartView::~TChartView() = default;

PUBLISHED_TABLE(TImpedanceDiagram)
PUBLISHED_TABLE(TIsolineView)
PUBLISHED_TABLE(TQuartileView)
PUBLISHED_TABLE(THueLegend)
PUBLISHED_TABLE(TSurfaceView)
PUBLISHED_TABLE(TOrbitView)

PUBLISHED_TABLE(TDialMeter, Fields{}, Methods{},
                Properties{Property(u"FaceImage", &TDialMeter::GetFaceImage, nullptr)})

TDialMeter::TDialMeter(TComponent* owner) : TChartView(owner) {}
TDialMeter::~TDialMeter() = default;
