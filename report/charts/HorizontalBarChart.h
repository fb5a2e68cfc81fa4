#pragma once
// HorizontalBarChart: bars running right from the Y axis, stacked top to bottom in
// the order added (5 px above the first, 2 px between), their captions in a column left
// of the Y axis, the value scale on the X axis along the bottom. Not an axis chart: it
// keeps its own lists and measures, all in element pixels.
//
// Geometry from the chart's corner: the Y axis at caption width + 7, the X axis 15 px above
// the bottom, the height the last bar's bottom + 5 + 15 (cached until the bars change).
// A bar's right end is on the X ticks' scale: at a tick of its value, interpolated between
// the two ticks around it (from the Y axis, carrying 0, before the first), beyond the last
// one by the last interval; kept inside the chart; no tick places nothing.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "report/charts/ChartPoints.h"
#include "report/pages/ReportChartItem.h"

class ReportGroup;

class HorizontalBarChart : public ReportChartItem {
public:
    // Caption column 40 mm, bars 5 mm high.
    HorizontalBarChart();
    // `points` X ticks of the values 1..points without captions, the caption column and the
    // bar height in millimetres.
    HorizontalBarChart(qint64 points, double captionWidthMM, double barHeightMM);
    ~HorizontalBarChart() override;
    HorizontalBarChart(const HorizontalBarChart&) = delete;
    HorizontalBarChart& operator=(const HorizontalBarChart&) = delete;

    ElementKind reportKind() const override { return ElementKind::Chart_Horizontal; }

    double Width_Pixel = 0;

    // ---- bars -------------------------------------------------------------------------------
    void AddBar(const QString& caption, double value, const Color& color);
    qint64 Bar_Count() const { return qint64(mBars.size()); }
    // The last bar (writable), null without bars.
    ChartBar* Bar_Last();
    ChartBar* Bar(qint64 index);
    double Bar_Height_Pixel() const { return mBar_Height_Pixel; }
    // Every bar takes the new height and the bars are stacked again.
    void setBar_Height_Pixel(double pixels);
    double Bar_Height_MM() const;
    void setBar_Height_MM(double mm);
    double Bar_Height_Inch() const;
    void setBar_Height_Inch(double inches);

    // ---- X ticks ---------------------------------------------------------------------------
    void AxisX_Points_Add(double value, const QString& caption);
    qint64 AxisX_Points_Count() const { return qint64(mAxisX_Points.size()); }
    void AxisX_Points_Clear() { mAxisX_Points.clear(); }
    // Removing from an empty list does nothing.
    void AxisX_Points_Remove_Last();
    ChartAxisPoint* AxisX_Point(qint64 index);
    // The caption of the first tick of that value; empty when no tick has it.
    QString AxisX_PointsCaption(double value) const;
    void setAxisX_PointsCaption(double value, const QString& caption);
    void AxisX_PointsCaption_Delete(double value);

    // ---- caption column, position, size ---------------------------------------------------
    double CaptionWidth_AxisY_Pixel() const { return mCaptionWidth_AxisY_Pixel; }
    void setCaptionWidth_AxisY_Pixel(double pixels) { mCaptionWidth_AxisY_Pixel = pixels; }
    double CaptionWidth_AxisY_MM() const;
    void setCaptionWidth_AxisY_MM(double mm);
    double CaptionWidth_AxisY_Inch() const;
    void setCaptionWidth_AxisY_Inch(double inches);
    double Left_MM() const;
    void setLeft_MM(double mm);
    double Left_Inch() const;
    void setLeft_Inch(double inches);
    double Top_MM() const;
    void setTop_MM(double mm);
    double Top_Inch() const;
    void setTop_Inch(double inches);
    double Width_MM() const;
    void setWidth_MM(double mm);
    double Width_Inch() const;
    void setWidth_Inch(double inches);
    void setFontSize_Default(double points) { mFontSize_Default = points; }
    double Chart_Height_Pixel();
    double Chart_Height_MM();
    double Chart_Height_Inch();

    // ---- building --------------------------------------------------------------------------
    bool buildsDrawing() const override { return true; }
    std::shared_ptr<Group2D> buildDrawing(bool preview) override;
    void ExportElementsTo(ReportExportFilter* filter) override;
    double extentWidth() override { return Width_Pixel; }
    double extentHeight() override { return Chart_Height_Pixel(); }
    std::shared_ptr<ReportGroup> chartGroup() const { return mChartGroup; }
    double axisXOffset() const { return mAxisX_Offset; }
    double axisYOffset() const { return mAxisY_Offset; }
    double axisXSpacing() const { return mAxisX_Points_Spacing; }
    // Whether the last build placed the bar's end.
    bool barPlaced(qint64 index) const;

protected:
    double AxisX_Length_Pixel();
    double AxisY_Length_Pixel();
    void CalculateAxisOffset();
    void Change_Bar_Heights();
    void createChartGroup();
    void CreateAxisX();
    void CreateAxisY();
    void CreateGridLines();

    std::shared_ptr<ReportGroup> mChartGroup;
    double mAxisX_Offset = 0;
    double mAxisY_Offset = 0;
    double mBar_Height_Pixel = 0;
    double mCaptionWidth_AxisY_Pixel = 0;
    double mChart_Height_Pixel = 0;
    std::vector<ChartAxisPoint> mAxisX_Points;
    std::vector<ChartBar> mBars;

private:
    void BuildChart();
    void CalculateBarOffset();
    void CreateAxisX_Points();
    void CreateBars();
    void addToGroup(const std::shared_ptr<ReportItem>& element);
    const ChartAxisPoint* AxisX_Points_Find(double value) const;
    bool tooLarge() const;

    double mAxisX_Points_Spacing = 0;
    double mFontSize_Default = 9;
    std::vector<bool> mPlaced;
};
