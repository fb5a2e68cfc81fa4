#pragma once
// CQULChart: the base of the axis charts (bars and lines). A chart never paints itself: on
// every drawing and export its kind builds a fresh element group (ChartGroup) of texts,
// lines and rectangles, placed relative to the chart's corner, which is the group's origin.
//
// Layout (CQULChartLayout.cpp), pixels at 72 per inch from the chart's corner: from the top
// the caption band (1.5 x the caption's height), the plot area down to the X axis at
// edAxisX_Offset, a gap of 5, the X tick captions, the X title; from the left the turned Y
// title, the Y tick captions, a gap of 5, then the plot area from the Y axis at
// edAxisY_Offset to the right edge. Ticks are spaced by list position, not by value.
// Axes, ticks and dashed grid lines: CQULChartAxes.cpp.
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

class CQULFont;
class CQULGroup;
class CQULText;

class CQULChart : public ReportChartItem {
public:
    // Fonts of their own (titles and tick captions Arial 10, the caption Arial 7 grey).
    CQULChart();
    // The same, at left, top, width and height in millimetres.
    CQULChart(double leftMM, double topMM, double widthMM, double heightMM);
    // Sizes in millimetres, the titles with the caller's font objects (shared, not copied).
    CQULChart(double leftMM, double topMM, double widthMM, double heightMM, const QString& xTitle,
              std::shared_ptr<CQULFont> xFont, const QString& yTitle, std::shared_ptr<CQULFont> yFont);
    ~CQULChart() override;
    CQULChart(const CQULChart&) = delete;
    CQULChart& operator=(const CQULChart&) = delete;

    ElementKind reportKind() const override { return ElementKind::Chart; }

    double Width_Pixel = 0;
    double Height_Pixel = 0;
    double Scale = 100;
    bool ShowDebugInfos = false;
    QString Caption_Align = QStringLiteral("right");
    std::shared_ptr<CQULFont> Caption_Font;
    std::shared_ptr<CQULFont> AxisX_Title_Font;
    std::shared_ptr<CQULFont> AxisY_Title_Font;
    std::shared_ptr<CQULFont> Axis_Points_Caption_Font;
    bool AxisX_Title_Center = false;
    bool AxisY_Title_Center = false;
    bool AxisX_Points_ShowAlleCaptions = false;
    bool AxisX_Points_ShowAllTicks = true;
    bool AxisY_Points_ShowAllTicks = true;
    bool AxisX_Vertical = false;
    bool GridLinesHorizontal_Visible = true;
    bool GridLinesVertical_Visible = true;

    // ---- axis points ----------------------------------------------------------------------
    void AxisX_Points_Append(double value, const QString& caption);
    void AxisY_Points_Append(double value, const QString& caption);
    void AxisX_Points_Clear() { eoAxisX_Points.clear(); }
    void AxisY_Points_Clear() { eoAxisY_Points.clear(); }
    qint64 AxisX_Points_Count() const { return qint64(eoAxisX_Points.size()); }
    qint64 AxisY_Points_Count() const { return qint64(eoAxisY_Points.size()); }
    // Removing from an empty list does nothing.
    void AxisX_Points_Remove_Last();
    void AxisY_Points_Remove_Last();
    // The point itself (writable), or null outside 0..count - 1.
    CQULChart_Points_Axis* AxisX_Points(qint64 index);
    CQULChart_Points_Axis* AxisY_Points(qint64 index);

    // ---- texts: setting one reserves its room (measured now) ------------------------------
    QString Caption() const { return esCaption; }
    void setCaption(const QString& text);
    QString AxisX_Title() const { return esAxisX_Title; }
    void setAxisX_Title(const QString& text);
    QString AxisY_Title() const { return esAxisY_Title; }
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
    std::shared_ptr<Group2D> getDrawChartObjekt(bool preview) override;
    void ExportElementsTo(CQULExport_Filter* filter) override;
    double extentWidth() override { return Width_Pixel; }
    double extentHeight() override { return Height_Pixel; }
    std::shared_ptr<CQULGroup> chartGroup() const { return ChartGroup; }

    // Layout values, for the kinds' tests and the form file writer.
    double captionHeight() const { return edCaption_Height; }
    double axisXOffset() const { return edAxisX_Offset; }
    double axisYOffset() const { return edAxisY_Offset; }
    double axisXSpacing() const { return edAxisX_Points_Spacing; }
    double axisYSpacing() const { return edAxisY_Points_Spacing; }
    double axisXCaptionHeight() const { return edAxisX_PointsCaptionHeight; }
    double axisYCaptionWidth() const { return edAxisY_PointsCaptionWidth; }

    // The bounds of a build.
    static constexpr double kMaxSidePixels = 14400;
    static constexpr qint64 kMaxPoints = 10000;

protected:
    double AxisX_Length_Pixel();
    double AxisY_Length_Pixel();
    double AxisX_PointsCaptionHeight_Pixel() const { return edAxisX_PointsCaptionHeight; }
    void setAxisX_PointsCaptionHeight_Pixel(double pixels);
    double AxisY_PointsCaptionWidth_Pixel() const { return edAxisY_PointsCaptionWidth; }
    void setAxisY_PointsCaptionWidth_Pixel(double pixels);

    // Layout steps (CQULChartLayout.cpp).
    void CalculateAxisOffset();
    double CalculateRequiredCaptionHeight_AxisX() const;
    void CalculateRequiredCaptionSpace();
    void createChartGroup();
    void CreateCaption();
    void CreateAxisX_Title();
    void CreateAxisY_Title();
    // The grey frame of the plot area (bars and lines).
    void CreatePlotFrame();
    // Axes, ticks and grid (CQULChartAxes.cpp).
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

    QString esCaption;
    QString esAxisX_Title;
    QString esAxisY_Title;
    std::vector<CQULChart_Points_Axis> eoAxisX_Points;
    std::vector<CQULChart_Points_Axis> eoAxisY_Points;
    double edCaption_Height = 0;
    double edAxisX_Titel_Height = 0;
    double edAxisX_PointsCaptionHeight = 20.0;
    double edAxisY_Titel_Width = 0;
    double edAxisY_PointsCaptionWidth = 20.0;
    double edAxisX_Offset = 0;
    double edAxisY_Offset = 0;
    double edAxisX_Points_Spacing = 0;
    double edAxisY_Points_Spacing = 0;
    std::shared_ptr<CQULGroup> ChartGroup;

private:
    void createAxisPoints(bool xAxis);
    void initFonts();
};
