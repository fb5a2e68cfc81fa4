#pragma once
// LineChart: the line chart. Numbered lines (AddLine answers 1, 2, ...), each with a
// colour, a thickness, a show-points switch and its points in the order added (or sorted
// by X, stably, every point kept).
//
// Placement, anew at every build: X on the X ticks' scale (at a tick of the value, else
// interpolated between ticks), Y interpolated between the two Y ticks around the value and
// extrapolated beyond the outer ones, kept between the plot area's top and the X axis,
// except that a negative value on a rising axis lies below it. Without ticks on an axis
// nothing is placed; unplaced points draw no segment and no marker.

#include <vector>

#include "report/charts/AxisChart.h"

class LineChart : public AxisChart {
public:
    using AxisChart::AxisChart;

    bool buildsDrawing() const override { return true; }
    qint64 AddLine(double thickness, const Color& color, bool showPoints);
    // Appends a point to the line of that 1-based number; an unknown number does nothing.
    void AddLinePoint(qint64 line, double x, double y, const QString& caption, const Color& fillColor, qint64 type);
    // The points of the line at a 0-based index (live, writable); null outside the lines.
    std::vector<ChartLinePoint>* ChartLine(qint64 index);
    Color ChartLine_Color(qint64 index) const;
    double ChartLine_Thickness(qint64 index) const;
    qint64 ChartLine_Count() const { return qint64(mChartLines.size()); }
    void LinePointSortByX();
    // Whether the last build placed that point.
    bool pointPlaced(qint64 index, qint64 position) const;

    std::shared_ptr<Group2D> buildDrawing(bool preview) override;
    void ExportElementsTo(ReportExportFilter* filter) override;

protected:
    bool tooLarge() const override;

private:
    struct Line {
        std::vector<ChartLinePoint> points;
        std::vector<bool> placed;
        Color color;
        double thickness = 0;
        bool showPoints = false;
    };

    void buildLines();
    void CalculatePointsOffset();
    void CreateLines();
    void CreateLinePoints();
    qint64 pointCount() const;

    std::vector<Line> mChartLines;
};
