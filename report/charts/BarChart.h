#pragma once
// BarChart: the vertical bar chart. Bars stand on the X axis at the X tick of their
// X value and rise to their value on the Y ticks' scale; a second bar at the same X value
// adds its value to the first one.
//
// Placement, anew at every build: a bar whose X value matches no X tick, or a chart without
// Y ticks, places nothing and draws no bar; Y is interpolated between the two ticks around
// the value (extrapolated beyond the outer ones) and kept between the plot area's top and
// the X axis; a value of 0 or less gives no bar. Bars without a colour get a random one
// (seeded generator) that no other bar has, and keep it.

#include <QSet>
#include <vector>

#include "report/charts/AxisChart.h"

class BarChart : public AxisChart {
public:
    using AxisChart::AxisChart;

    // The no-colour marker: as a bar's colour, "choose one"; as the border, "the bar's own".
    static constexpr Color kNoColor = Color(254, 254, 254);
    Color BarBorder_Color = kNoColor;
    double BarBorder_Thickness_Pixel = 0.1;

    bool buildsDrawing() const override { return true; }
    void AddBar(double x, double y, const Color& color);
    // The bar itself (writable), or null outside 0..count - 1.
    ChartBar* ChartBars(qint64 index);
    qint64 ChartBars_Count() const { return qint64(mChartBars.size()); }
    // Whether the last build placed the bar.
    bool barPlaced(qint64 index) const;

    std::shared_ptr<Group2D> buildDrawing(bool preview) override;
    void ExportElementsTo(ReportExportFilter* filter) override;

    // After this many draws RandomColor is no longer asked: colours come from a fixed walk.
    static constexpr int kRandomDraws = 1000;

protected:
    bool tooLarge() const override;

private:
    void buildBars();
    void CalculateBarOffset();
    qint64 checkBarExist(double x) const;
    void CreateBars();
    void SetBarColors();
    Color freeColor();

    std::vector<ChartBar> mChartBars;
    std::vector<bool> mPlaced;
    QSet<quint32> mUsedBarColors;
};
