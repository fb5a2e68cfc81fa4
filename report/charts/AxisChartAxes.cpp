// The chart's axes, ticks with their captions and the dashed grid, made of line and text
// elements. The point builders write each axis's spacing (axis length / (points + 1)) and
// every point's Offset, which the grid and the data marks read afterwards.

#include <cmath>

#include "report/charts/AxisChart.h"
#include "report/charts/ChartBuild.h"
#include "report/elements/ReportFont.h"
#include "report/elements/LineElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextMeasure.h"
#include "report/pages/ReportGroup.h"

namespace {
const Color kAxesGrey(129, 129, 129);

}  // namespace

void AxisChart::CreateAxisX() {
    if (!mChartGroup) createChartGroup();
    addToGroup(ChartBuild::line(QStringLiteral("horizontal"), mAxisY_Offset, mAxisX_Offset, AxisX_Length_Pixel(), 0.5,
                        BrightNess));
    createAxisPoints(true);
}

// The line starts under the caption band and, being AxisY_Length_Pixel long, ends exactly on the X
// axis.
void AxisChart::CreateAxisY() {
    if (!mChartGroup) createChartGroup();
    addToGroup(ChartBuild::line(QStringLiteral("vertical"), mAxisY_Offset, mCaption_Height, AxisY_Length_Pixel(), 0.5,
                        BrightNess));
    createAxisPoints(false);
}

// Dividing by points + 1 leaves a free gap before the first and after the last tick. An X axis of
// length 365 starting at 35 with 4 points gets a spacing of 73 and ticks at 108, 181, 254 and 327,
// with the edge at 400. Y ticks count upwards from the X axis, so their positions get smaller.
void AxisChart::createAxisPoints(bool xAxis) {
    std::vector<ChartAxisPoint>& points = xAxis ? mAxisX_Points : mAxisY_Points;
    if (points.empty()) return;
    const double spacing = (xAxis ? AxisX_Length_Pixel() : AxisY_Length_Pixel()) / double(points.size() + 1);
    (xAxis ? mAxisX_Points_Spacing : mAxisY_Points_Spacing) = spacing;
    const bool allTicks = xAxis ? AxisX_Points_ShowAllTicks : AxisY_Points_ShowAllTicks;
    const double ascent = xAxis ? 0 : ReportUnits::TextAscentWithoutDPI(Axis_Points_Caption_Font.get());
    for (size_t i = 0; i < points.size(); ++i) {
        ChartAxisPoint& p = points[i];
        const double at = xAxis ? double(i + 1) * spacing + mAxisY_Offset : mAxisX_Offset - double(i + 1) * spacing;
        // Written before the skip below, because the bars are placed by the offset of points that
        // show no tick as well.
        p.Offset = at;
        const bool captioned = !p.Caption.isEmpty();
        if (!allTicks && !captioned) continue;
        std::shared_ptr<LineElement> tick;
        if (xAxis) {
            // A captioned tick crosses the axis, from 263 to 267 for an axis at 265; a plain one
            // only runs from 265 to 266.
            const double base = mAxisX_Offset - 2;
            tick = ChartBuild::line(QStringLiteral("vertical"), at, captioned ? base : base + 2, captioned ? 4 : 1, 0.5,
                            BrightNess);
        } else {
            // For an axis at 35 a captioned tick spans 33 to 37, a plain one 34 to 35, on the
            // caption side.
            const double base = mAxisY_Offset - 2;
            tick = ChartBuild::line(QStringLiteral("horizontal"), captioned ? base : base + 1, at, captioned ? 4 : 1, 0.5,
                            BrightNess);
        }
        tick->LineColor = kAxesGrey;
        addToGroup(tick);
        if (!captioned) continue;
        auto text = std::make_shared<TextElement>();
        text->setText(p.Caption);
        text->WrapLines = true;
        text->Font->Assign(Axis_Points_Caption_Font.get());
        text->BrightNess = BrightNess;
        if (xAxis) {
            // With all captions shown each text gets its own width plus 10 and may overlap its
            // neighbours; otherwise it has to fit the slot of one spacing, centred on the tick.
            const double w = AxisX_Points_ShowAllCaptions
                                 ? ReportUnits::StringWidthWithoutDPI(p.Caption, Axis_Points_Caption_Font.get(), false) + 10
                                 : spacing;
            text->Left_Pixel = at - w / 2;
            text->Width_Pixel = w;
            text->setHeight_Pixel(mAxisX_PointsCaptionHeight);
            text->Top_Pixel = mAxisX_Offset + 3;
            text->Align = QStringLiteral("center");
            // CalculateRequiredCaptionSpace reserves the widest caption's width as height once
            // that caption exceeds the spacing, and this test recognises it: a widest caption of
            // 80 at a spacing of 73 reserves 82, so the captions are turned. Both conditions must
            // change together.
            if (AxisX_Vertical || (!AxisX_Points_ShowAllCaptions && mAxisX_PointsCaptionHeight > spacing)) {
                text->setRotateAngle(-1.57);
                text->VerticalAlign = QStringLiteral("top");
            }
        } else {
            text->Left_Pixel = mAxisY_Title_Width;
            // The right edge lies 3 left of the axis, one pixel clear of the tick: with a title
            // width of 10 and the axis at 35 the text runs from 10 to 32.
            text->Width_Pixel = (mAxisY_Offset - 2 - mAxisY_Title_Width) - 1;
            // Raises the text by two thirds of its ascent, so that its letters stand about level
            // with the tick.
            text->Top_Pixel = at - (ascent / 3) * 2;
            text->Align = QStringLiteral("right");
        }
        addToGroup(text);
    }
}

namespace {
// Dash starts 0, 4, 8, ... while the double step k (0, 2, 4, ...) is at most n, n being
// the axis length / 2 - 1 truncated toward zero.
qint64 axesDashLimit(double length) { return qint64(std::trunc(length / 2 - 1)); }
}  // namespace

// Reads the offsets that createAxisPoints stores, so both axes must be created first. Only
// captioned points get a grid line.
void AxisChart::CreateGridLines() {
    if (GridLinesHorizontal_Visible) {
        // A length of 365 gives n = 181, so k ends at 180 and the last dash covers 360 to 362,
        // inside the plot area. That makes 91 elements for a single grid line.
        const qint64 n = axesDashLimit(AxisX_Length_Pixel());
        for (const ChartAxisPoint& p : mAxisY_Points) {
            if (p.Caption.isEmpty()) continue;
            // The step of 2 is doubled in the position, which gives dashes of 2 with gaps of 2.
            for (qint64 k = 0; k <= n; k += 2) {
                auto dash = ChartBuild::line(QStringLiteral("horizontal"), double(k) * 2 + mAxisY_Offset, p.Offset, 2, 0.25,
                                     BrightNess);
                dash->LineColor = kAxesGrey;
                addToGroup(dash);
            }
        }
    }
    if (GridLinesVertical_Visible) {
        const qint64 n = axesDashLimit(AxisY_Length_Pixel());
        for (const ChartAxisPoint& p : mAxisX_Points) {
            if (p.Caption.isEmpty()) continue;
            for (qint64 k = 0; k <= n; k += 2) {
                auto dash = ChartBuild::line(QStringLiteral("vertical"), p.Offset, double(k) * 2 + mCaption_Height, 2, 0.25,
                                     BrightNess);
                dash->LineColor = kAxesGrey;
                addToGroup(dash);
            }
        }
    }
}
