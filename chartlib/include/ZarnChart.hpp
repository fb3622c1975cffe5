// The chart package: the component classes and the background image object.
#pragma once

#include "Classes.hpp"
#include "ZarnKern.hpp"

// The background image of a chart: which file, whether its stored name includes the folder, and
// how it fills the chart.
class CHART_API TBakGndImg : public TPersistent
{
    PUBLISHED_CLASS(TBakGndImg, TPersistent);

public:
    TBakGndImg() = default;
    ~TBakGndImg() override;

    void SetIncldPath(bool value);
    void SetName(const String& value);
    void SetFillMode(TBkgFill value);

    String Name;
    bool IncldPath = false;
    TBkgFill FillMode = bfSimple;
};

// The general chart.
class CHART_API TDravon : public TComponent
{
    PUBLISHED_CLASS(TDravon, TComponent);

public:
    explicit TDravon(TComponent* owner);
    ~TDravon() override;

    TBakGndImg* GetBackImage() const { return FBackImage.get(); }
    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }
    bool GetShowLegend() const { return FShowLegend; }
    void SetShowLegend(bool value) { FShowLegend = value; }

private:
    std::unique_ptr<TBakGndImg> FBackImage = std::make_unique<TBakGndImg>();
    String FTitle;
    bool FShowLegend = true;
};

// A chart component with a title and a data-point count, the shape the other seven share.
class CHART_API TChartView : public TComponent
{
    PUBLISHED_CLASS(TChartView, TComponent);

public:
    explicit TChartView(TComponent* owner);
    ~TChartView() override;

    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }
    int GetResolution() const { return FResolution; }
    void SetResolution(int value) { FResolution = value; }

private:
    String FTitle;
    int FResolution = 64;
};

#define ZARN_CHART_VIEW(Name)                                                                                \
    class CHART_API Name : public TChartView                                                                 \
    {                                                                                                        \
        PUBLISHED_CLASS(Name, TChartView);                                                                   \
                                                                                                             \
    public:                                                                                                  \
        using TChartView::TChartView;                                                                        \
    }

ZARN_CHART_VIEW(TImpedanceDiagram);
ZARN_CHART_VIEW(TIsolineView);
ZARN_CHART_VIEW(TQuartileView);
ZARN_CHART_VIEW(THueLegend);
ZARN_CHART_VIEW(TSurfaceView);
ZARN_CHART_VIEW(TOrbitView);

// A dial gauge; its face can carry a background picture too.
class CHART_API TDialMeter : public TChartView
{
    PUBLISHED_CLASS(TDialMeter, TChartView);

public:
    explicit TDialMeter(TComponent* owner);
    ~TDialMeter() override;

    TBakGndImg* GetFaceImage() const { return FFaceImage.get(); }

private:
    std::unique_ptr<TBakGndImg> FFaceImage = std::make_unique<TBakGndImg>();
};
