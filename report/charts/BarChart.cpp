/*
 * Collects bars by x value and turns them into filled rectangles on the chart's axes. Each drawing
 * or export runs buildBars anew: the frame, axes and grid come first, then CalculateBarOffset
 * matches bars to the axis points and CreateBars adds the rectangles to the group. mPlaced runs
 * parallel to mChartBars and tells CreateBars which bars found a place. Colours that were picked
 * for bars without one are stored in the bars, so they stay the same from build to build.
 */
#include "report/charts/BarChart.h"

#include <algorithm>

#include "report/charts/ChartBuild.h"
#include "report/charts/ChartScale.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"

// A second bar at the same x is added to the first and its colour is ignored: (3, 5) followed by
// (3, 2) leaves one bar of 7.
void BarChart::AddBar(double x, double y, const Color& color) {
    const qint64 i = checkBarExist(x);
    if (i != -1) {
        mChartBars[size_t(i)].PointY += y;
        return;
    }
    ChartBar bar;
    bar.PointX = x;
    bar.PointY = y;
    bar.BarColor = color;
    mChartBars.push_back(bar);
    // Both lists must keep the same length, since the build indexes them with one counter.
    mPlaced.push_back(false);
    if (!(color == kNoColor)) mUsedBarColors.insert(color.toInteger());
}

ChartBar* BarChart::ChartBars(qint64 index) {
    if (index < 0 || index >= ChartBars_Count()) return nullptr;
    return &mChartBars[size_t(index)];
}

bool BarChart::barPlaced(qint64 index) const {
    return index >= 0 && index < qint64(mPlaced.size()) && mPlaced[size_t(index)];
}

// The comparison is exact, so 0.1 + 0.2 does not find a bar at 0.3. CalculateBarOffset matches
// bars to X points in the same strict way.
qint64 BarChart::checkBarExist(double x) const {
    for (size_t i = 0; i < mChartBars.size(); ++i)
        if (mChartBars[i].PointX == x) return qint64(i);
    return -1;
}

// Bars have a limit of their own, apart from that of the axis points.
bool BarChart::tooLarge() const {
    return AxisChart::tooLarge() || ChartBars_Count() > kMaxPoints;
}

Color BarChart::freeColor() {
    const auto usable = [this](const Color& c) {
        return !(c == kNoColor) && !(c == Color(0, 0, 0)) && !mUsedBarColors.contains(c.toInteger());
    };
    for (int draw = 0; draw < kRandomDraws; ++draw) {
        const Color c = ReportUnits::RandomColor();
        if (usable(c)) return c;
    }
    // A fixed walk over every colour, so a crowded set still ends.
    for (quint32 v = 1; v < 0xFFFFFF; ++v) {
        const Color c = Color::fromInteger(v);
        if (usable(c)) return c;
    }
    // Reached only when the walk finds nothing free; from then on bars share this colour.
    return Color(0, 0, 1);
}

void BarChart::SetBarColors() {
    for (ChartBar& bar : mChartBars) {
        if (!(bar.BarColor == kNoColor)) continue;
        bar.BarColor = freeColor();
        // Recorded at once, so the next call of freeColor in this loop avoids it.
        mUsedBarColors.insert(bar.BarColor.toInteger());
    }
}

// Needs the offsets and the spacing of both axes, so it runs after CreateAxisX and CreateAxisY.
void BarChart::CalculateBarOffset() {
    std::vector<ChartTick> yTicks;
    for (const ChartAxisPoint& p : mAxisY_Points) yTicks.push_back(ChartTick{p.Point, p.Offset});
    const double base = mAxisX_Offset;
    for (size_t b = 0; b < mChartBars.size(); ++b) {
        ChartBar& bar = mChartBars[b];
        bar.PointXOffset = 0;
        // A top on the base line means a bar without height, which CreateBars leaves out. Bars of
        // zero or less keep this value although they count as placed.
        bar.PointYOffset = base;
        bar.BarWidth = 0.7 * mAxisX_Points_Spacing;
        mPlaced[b] = false;
        const auto x = std::find_if(mAxisX_Points.begin(), mAxisX_Points.end(),
                                    [&bar](const ChartAxisPoint& p) { return p.Point == bar.PointX; });
        if (x == mAxisX_Points.end() || yTicks.empty()) continue;
        bar.PointXOffset = x->Offset;
        mPlaced[b] = true;
        if (bar.PointY <= 0) continue;
        const double y = ChartScale::place(yTicks, bar.PointY, base).value_or(base);
        // Keeps the bar between caption band and axis: with 12 and 265, a y of 5 becomes 12. The
        // inner min is there because std::clamp requires its lower bound not to exceed the upper
        // one.
        bar.PointYOffset = std::clamp(y, std::min(mCaption_Height, base), base);
    }
}

void BarChart::CreateBars() {
    SetBarColors();
    for (size_t b = 0; b < mChartBars.size(); ++b) {
        const ChartBar& bar = mChartBars[b];
        if (!mPlaced[b] || bar.PointYOffset == mAxisX_Offset) continue;
        auto rect = std::make_shared<RectangleElement>();
        rect->Top_Pixel = bar.PointYOffset;
        rect->Left_Pixel = bar.PointXOffset - bar.BarWidth / 2;
        rect->Width_Pixel = bar.BarWidth;
        // The bar stops one pixel above the axis line: a top of 200 and an axis at 265 give a
        // height of 64.
        rect->Height_Pixel = mAxisX_Offset - bar.PointYOffset - 1;
        rect->FillColor = bar.BarColor;
        rect->BrightNess = BrightNess;
        const bool ownBorder = BarBorder_Color == kNoColor;
        rect->BorderColor = ownBorder ? bar.BarColor : BarBorder_Color;
        if (!ownBorder) rect->BorderThickness_Pixel = BarBorder_Thickness_Pixel;
        rect->FillRectangle = true;
        addToGroup(rect);
    }
}

void BarChart::buildBars() {
    ChartBuild::guarded("BarChart.BuildChart", [this] {
        if (!buildFrame()) return;
        CreateAxisX();
        CreateAxisY();
        CreateGridLines();
        CalculateBarOffset();
        CreateBars();
    });
}

std::shared_ptr<Group2D> BarChart::buildDrawing(bool preview) {
    // The group is fetched through a callback because buildBars replaces mChartGroup; a pointer
    // taken beforehand would belong to the previous build.
    return ChartBuild::draw(preview, [this] { buildBars(); }, [this] { return mChartGroup; });
}

void BarChart::ExportElementsTo(ReportExportFilter* filter) {
    ChartBuild::exportMembers(filter, [this] { buildBars(); }, [this] { return mChartGroup; });
}
