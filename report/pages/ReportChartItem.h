#pragma once
// ReportChartItem: what pages and groups know of a chart (the axis charts and the
// horizontal bar chart). A chart never paints itself: on every drawing and every export it
// builds a group of ordinary elements and hands that on. Pages and groups move it by its
// Left_Pixel / Top_Pixel (element pixels from the printable area's corner), hand it their
// brightness, measure it for a group's size and ask it for its drawing or its export.
//
// A chart kind that cannot build a drawing (the plain axis-chart base) answers
// buildsDrawing() false: a page does not take it, and a group holding it draws nothing of
// it (its drawing is null).

#include <memory>

#include "report/elements/ReportItem.h"

class ReportExportFilter;
class Group2D;

class ReportChartItem : public ReportItem {
public:
    ReportChartItem* asChart() override { return this; }
    double Left_Pixel = 0;
    double Top_Pixel = 0;
    qint64 BrightNess = 100;

    virtual bool buildsDrawing() const { return false; }
    // A new drawing of the chart for the preview (true) or for printing (false); null for
    // a chart that builds none, or whose build left no group.
    virtual std::shared_ptr<Group2D> buildDrawing(bool preview) = 0;
    // The chart as a whole: onData(chart, paper position). Null changes nothing.
    virtual void ExportTo(ReportExportFilter* filter);
    // The built chart's elements one by one, at 72 dpi. Null changes nothing.
    virtual void ExportElementsTo(ReportExportFilter* filter) = 0;
    // How far the chart reaches from its corner, for the size of a group that takes it.
    virtual double extentWidth() = 0;
    virtual double extentHeight() = 0;
};
