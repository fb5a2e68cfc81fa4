#pragma once
// AxisChart: the base of the axis charts (bars and lines). A chart never paints itself: on
// every drawing and export its kind builds a fresh element group (ChartGroup) of texts,
// lines and rectangles, placed relative to the chart's corner, which is the group's origin.
//
// Layout (AxisChartLayout.cpp), pixels at 72 per inch from the chart's corner: from the top
// the caption band (1.5 x the caption's height), the plot area down to the X axis at
// mAxisX_Offset, a gap of 5, the X tick captions, the X title; from the left the turned Y
// title, the Y tick captions, a gap of 5, then the plot area from the Y axis at
// mAxisY_Offset to the right edge. Ticks are spaced by list position, not by value.
// Axes, ticks and dashed grid lines: AxisChartAxes.cpp.
//
// Bounds: a chart wider or taller than 14,400 px, or with more than 10,000 points, builds
// its frame only (the kinds ask tooLarge()).

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "report/charts/ChartPoints.h"
#include "report/pages/ReportChartItem.h"

class ReportFont;
class ReportGroup;
class TextElement;

class AxisChart : public ReportChartItem {
public:
    // Fonts of their own (titles and tick captions Arial 10, the caption Arial 7 grey).
    AxisChart();
    // The same, at left, top, width and height in millimetres.
    AxisChart(double leftMM, double topMM, double widthMM, double heightMM);
    // Sizes in millimetres, the titles with the caller's font objects (shared, not copied).
    AxisChart(double leftMM, double topMM, double widthMM, double heightMM, const QString& xTitle,
              std::shared_ptr<ReportFont> xFont, const QString& yTitle, std::shared_ptr<ReportFont> yFont);
    ~AxisChart() override;
    AxisChart(const AxisChart&) = delete;
    AxisChart& operator=(const AxisChart&) = delete;

    ElementKind reportKind() const override { return ElementKind::Chart; }

    double Width_Pixel = 0;
    double Height_Pixel = 0;
    double Scale = 100;
    bool ShowDebugInfos = false;
    QString Caption_Align = QStringLiteral("right");
    std::shared_ptr<ReportFont> Caption_Font;
    std::shared_ptr<ReportFont> AxisX_Title_Font;
    std::shared_ptr<ReportFont> AxisY_Title_Font;
    std::shared_ptr<ReportFont> Axis_Points_Caption_Font;
    bool AxisX_Title_Center = false;
    bool AxisY_Title_Center = false;
    bool AxisX_Points_ShowAllCaptions = false;
    bool AxisX_Points_ShowAllTicks = true;
    bool AxisY_Points_ShowAllTicks = true;
    bool AxisX_Vertical = false;
    bool GridLinesHorizontal_Visible = true;
    bool GridLinesVertical_Visible = true;

    // ---- axis points ----------------------------------------------------------------------
    void AxisX_Points_Append(double value, const QString& caption);
    void AxisY_Points_Append(double value, const QString& caption);
    void AxisX_Points_Clear() { mAxisX_Points.clear(); }
    void AxisY_Points_Clear() { mAxisY_Points.clear(); }
    qint64 AxisX_Points_Count() const { return qint64(mAxisX_Points.size()); }
    qint64 AxisY_Points_Count() const { return qint64(mAxisY_Points.size()); }
    // Removing from an empty list does nothing.
    void AxisX_Points_Remove_Last();
    void AxisY_Points_Remove_Last();
    // The point itself (writable), or null outside 0..count - 1.
    ChartAxisPoint* AxisX_Points(qint64 index);
    ChartAxisPoint* AxisY_Points(qint64 index);

    // ---- texts: setting one reserves its room (measured now) ------------------------------
    QString Caption() const { return mChartCaption; }
    void setCaption(const QString& text);
    QString AxisX_Title() const { return mAxisX_Title; }
    void setAxisX_Title(const QString& text);
    QString AxisY_Title() const { return mAxisY_Title; }
    void setAxisY_Title(const QString& text);
    void BuildCaptionFont();

    // ---- geometry -------------------------------------------------------------------------
    double Left_MM() const;
    void setLeft_MM(double mm);
    double Top_MM() const;
    void setTop_MM(double mm);
    double Width_MM() const;
    void setWidth_MM(double mm);
    double Height_MM() const;
    void setHeight_MM(double mm);
    double Width_Pixel_Scaled() const { return Scale / 100 * Width_Pixel; }
    double Height_Pixel_Scaled() const { return Scale / 100 * Height_Pixel; }
    double Width_MM_Scaled() const;
    double Height_MM_Scaled() const;

    // ---- building -----------------------------------------------------------------------
    // The base builds nothing: no drawing, no export. The kinds build through their own
    // private routine, so this call does nothing on them either.
    virtual void BuildChart() {}
    std::shared_ptr<Group2D> buildDrawing(bool preview) override;
    void ExportElementsTo(ReportExportFilter* filter) override;
    double extentWidth() override { return Width_Pixel; }
    double extentHeight() override { return Height_Pixel; }
    std::shared_ptr<ReportGroup> chartGroup() const { return mChartGroup; }

    // Layout values, for the kinds' tests and the form file writer.
    double captionHeight() const { return mCaption_Height; }
    double axisXOffset() const { return mAxisX_Offset; }
    double axisYOffset() const { return mAxisY_Offset; }
    double axisXSpacing() const { return mAxisX_Points_Spacing; }
    double axisYSpacing() const { return mAxisY_Points_Spacing; }
    double axisXCaptionHeight() const { return mAxisX_PointsCaptionHeight; }
    double axisYCaptionWidth() const { return mAxisY_PointsCaptionWidth; }

    // The bounds of a build.
    static constexpr double kMaxSidePixels = 14400;
    static constexpr qint64 kMaxPoints = 10000;

protected:
    double AxisX_Length_Pixel();
    double AxisY_Length_Pixel();
    double AxisX_PointsCaptionHeight_Pixel() const { return mAxisX_PointsCaptionHeight; }
    void setAxisX_PointsCaptionHeight_Pixel(double pixels);
    double AxisY_PointsCaptionWidth_Pixel() const { return mAxisY_PointsCaptionWidth; }
    void setAxisY_PointsCaptionWidth_Pixel(double pixels);

    // Layout steps (AxisChartLayout.cpp).
    void CalculateAxisOffset();
    double CalculateRequiredCaptionHeight_AxisX() const;
    void CalculateRequiredCaptionSpace();
    void createChartGroup();
    void CreateCaption();
    void CreateAxisX_Title();
    void CreateAxisY_Title();
    // The grey frame of the plot area (bars and lines).
    void CreatePlotFrame();
    // Axes, ticks and grid (AxisChartAxes.cpp).
    void CreateAxisX();
    void CreateAxisY();
    void CreateGridLines();
    // Adds an element to ChartGroup; NilObjectException while there is none.
    void addToGroup(const std::shared_ptr<ReportItem>& element);
    // Whether the chart exceeds its bounds (then it builds its frame only).
    virtual bool tooLarge() const;
    // The steps every kind runs first: a new group, caption space, caption, titles, frame.
    // False when the chart is too large to build further.
    bool buildFrame();

    QString mChartCaption;
    QString mAxisX_Title;
    QString mAxisY_Title;
    std::vector<ChartAxisPoint> mAxisX_Points;
    std::vector<ChartAxisPoint> mAxisY_Points;
    double mCaption_Height = 0;
    double mAxisX_Title_Height = 0;
    double mAxisX_PointsCaptionHeight = 20.0;
    double mAxisY_Title_Width = 0;
    double mAxisY_PointsCaptionWidth = 20.0;
    double mAxisX_Offset = 0;
    double mAxisY_Offset = 0;
    double mAxisX_Points_Spacing = 0;
    double mAxisY_Points_Spacing = 0;
    std::shared_ptr<ReportGroup> mChartGroup;

private:
    void createAxisPoints(bool xAxis);
    void initFonts();
};
