/*
 * Collects bars by X value and turns them into filled rectangles in the chart's element group.
 * Drawing and export both go through buildBars, which has the base class lay out frame and axes,
 * then places the bars against the finished ticks and adds the rectangles. Placement writes
 * offsets and width into each bar and a flag into ebPlaced, and CreateBars reads both. ebPlaced
 * runs parallel to eoChartBars, so the two lists must grow together.
 */
#include "report/charts/CQULChart_Bars.h"

#include <algorithm>

#include "report/charts/ChartBuild.h"
#include "report/charts/ChartScale.h"
#include "report/elements/CQULRectangle.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pages/CQULGroup.h"

// For a repeated X value the new colour is dropped and the first one stays. Adding 3 and then 4 at
// the same x gives one bar of 7.
void CQULChart_Bars::AddBar(double x, double y, const Color& color) {
    const qint64 i = checkBarExist(x);
    if (i != -1) {
        eoChartBars[size_t(i)].PointY += y;
        return;
    }
    CQULChart_Points_Bars bar;
    bar.PointX = x;
    bar.PointY = y;
    bar.BarColor = color;
    eoChartBars.push_back(bar);
    ebPlaced.push_back(false);
    if (!(color == kNoColor)) aBarColors.insert(color.toInteger());
}

CQULChart_Points_Bars* CQULChart_Bars::ChartBars(qint64 index) {
    if (index < 0 || index >= ChartBars_Count()) return nullptr;
    return &eoChartBars[size_t(index)];
}

bool CQULChart_Bars::barPlaced(qint64 index) const {
    return index >= 0 && index < qint64(ebPlaced.size()) && ebPlaced[size_t(index)];
}

// The comparison is exact, so 0.1 + 0.2 and 0.3 make two bars.
qint64 CQULChart_Bars::checkBarExist(double x) const {
    for (size_t i = 0; i < eoChartBars.size(); ++i)
        if (eoChartBars[i].PointX == x) return qint64(i);
    return -1;
}

bool CQULChart_Bars::tooLarge() const {
    return CQULChart::tooLarge() || ChartBars_Count() > kMaxPoints;
}

// The marker colour is barred because such a bar would count as uncoloured again at the next
// build; black is barred too.
Color CQULChart_Bars::freeColor() {
    const auto usable = [this](const Color& c) {
        return !(c == kNoColor) && !(c == Color(0, 0, 0)) && !aBarColors.contains(c.toInteger());
    };
    for (int draw = 0; draw < kRandomDraws; ++draw) {
        const Color c = modPrintingGlobals::RandomColor();
        if (usable(c)) return c;
    }
    // A fixed walk over every colour, so a crowded set still ends.
    for (quint32 v = 1; v < 0xFFFFFF; ++v) {
        const Color c = Color::fromInteger(v);
        if (usable(c)) return c;
    }
    return Color(0, 0, 1);
}

void CQULChart_Bars::SetBarColors() {
    for (CQULChart_Points_Bars& bar : eoChartBars) {
        if (!(bar.BarColor == kNoColor)) continue;
        bar.BarColor = freeColor();
        aBarColors.insert(bar.BarColor.toInteger());
    }
}

// The axes must be built first, since the tick offsets are read here. With Y ticks 10 at 150 and
// 20 at 100, a value of 15 puts the bar's top at 125.
void CQULChart_Bars::CalculateBarOffset() {
    std::vector<ChartTick> yTicks;
    for (const CQULChart_Points_Axis& p : eoAxisY_Points) yTicks.push_back(ChartTick{p.Point, p.Offset});
    const double base = edAxisX_Offset;
    for (size_t b = 0; b < eoChartBars.size(); ++b) {
        CQULChart_Points_Bars& bar = eoChartBars[b];
        bar.PointXOffset = 0;
        bar.PointYOffset = base;
        bar.BarWidth = 0.7 * edAxisX_Points_Spacing;
        ebPlaced[b] = false;
        const auto x = std::find_if(eoAxisX_Points.begin(), eoAxisX_Points.end(),
                                    [&bar](const CQULChart_Points_Axis& p) { return p.Point == bar.PointX; });
        if (x == eoAxisX_Points.end() || yTicks.empty()) continue;
        bar.PointXOffset = x->Offset;
        ebPlaced[b] = true;
        if (bar.PointY <= 0) continue;
        const double y = ChartScale::place(yTicks, bar.PointY, base).value_or(base);
        // std::clamp needs a lower bound not above the upper one; the inner min ensures that when
        // the caption band reaches below the X axis.
        bar.PointYOffset = std::clamp(y, std::min(edCaption_Height, base), base);
    }
}

void CQULChart_Bars::CreateBars() {
    SetBarColors();
    for (size_t b = 0; b < eoChartBars.size(); ++b) {
        const CQULChart_Points_Bars& bar = eoChartBars[b];
        // A bar left on the axis line, such as one with a value of 0, counts as placed but gets no
        // rectangle.
        if (!ebPlaced[b] || bar.PointYOffset == edAxisX_Offset) continue;
        auto rect = std::make_shared<CQULRectangle>();
        rect->Top_Pixel = bar.PointYOffset;
        rect->Left_Pixel = bar.PointXOffset - bar.BarWidth / 2;
        rect->Width_Pixel = bar.BarWidth;
        // The 1 keeps the bar's foot off the axis line: top 125 and axis 265 give a height of 139,
        // ending at 264.
        rect->Height_Pixel = edAxisX_Offset - bar.PointYOffset - 1;
        rect->FillColor = bar.BarColor;
        rect->BrightNess = BrightNess;
        const bool ownBorder = BarBorder_Color == kNoColor;
        rect->BorderColor = ownBorder ? bar.BarColor : BarBorder_Color;
        if (!ownBorder) rect->BorderThickness_Pixel = BarBorder_Thickness_Pixel;
        rect->FillRectangle = true;
        addToGroup(rect);
    }
}

void CQULChart_Bars::buildBars() {
    ChartBuild::guarded("CQULChart_Bars.BuildChart", [this] {
        if (!buildFrame()) return;
        CreateAxisX();
        CreateAxisY();
        CreateGridLines();
        CalculateBarOffset();
        CreateBars();
    });
}

std::shared_ptr<Group2D> CQULChart_Bars::getDrawChartObjekt(bool preview) {
    // The group is handed over as a function because each build replaces ChartGroup.
    return ChartBuild::draw(preview, [this] { buildBars(); }, [this] { return ChartGroup; });
}

void CQULChart_Bars::ExportElementsTo(CQULExport_Filter* filter) {
    ChartBuild::exportMembers(filter, [this] { buildBars(); }, [this] { return ChartGroup; });
}
