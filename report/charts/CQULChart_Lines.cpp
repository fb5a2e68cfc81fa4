/*
 * Lays out and draws a line chart whose lines each hold data points, a colour, a thickness and
 * optional markers. Points arrive in data units; a build turns them into pixel offsets, and those
 * into segments and markers in the chart's group. A flag kept beside each point records whether it
 * found a place on both axes, and the drawing steps skip points without one. The axes are built
 * before the points, because their tick offsets serve as the scale. Drawing and export both run
 * the build again.
 */
#include "report/charts/CQULChart_Lines.h"

#include <algorithm>

#include "report/charts/ChartBuild.h"
#include "report/charts/ChartScale.h"
#include "report/elements/CQULLine.h"
#include "report/elements/CQULOval.h"
#include "report/elements/TriangleElement.h"
#include "report/pages/CQULGroup.h"

qint64 CQULChart_Lines::AddLine(double thickness, const Color& color, bool showPoints) {
    Line line;
    line.color = color;
    line.thickness = thickness;
    line.showPoints = showPoints;
    eoLines.push_back(std::move(line));
    // The new count doubles as the line's 1-based number, which AddLinePoint expects; ChartLine
    // and the other getters count from 0.
    return ChartLine_Count();
}

void CQULChart_Lines::AddLinePoint(qint64 line, double x, double y, const QString& caption, const Color& fillColor,
                                   qint64 type) {
    if (line < 1 || line > ChartLine_Count()) return;
    CQULChart_Points_Line point;
    point.PointX = x;
    point.PointY = y;
    point.Caption = caption;
    point.FillColor = fillColor;
    point.Type = type;
    Line& target = eoLines[size_t(line - 1)];
    target.points.push_back(point);
    // The flags must stay as many as the points, since layout and drawing index both lists with
    // the same position.
    target.placed.push_back(false);
}

std::vector<CQULChart_Points_Line>* CQULChart_Lines::ChartLine(qint64 index) {
    if (index < 0 || index >= ChartLine_Count()) return nullptr;
    return &eoLines[size_t(index)].points;
}

Color CQULChart_Lines::ChartLine_Color(qint64 index) const {
    if (index < 0 || index >= ChartLine_Count()) return Color(0, 0, 0);
    return eoLines[size_t(index)].color;
}

double CQULChart_Lines::ChartLine_Thickness(qint64 index) const {
    if (index < 0 || index >= ChartLine_Count()) return 0;
    return eoLines[size_t(index)].thickness;
}

bool CQULChart_Lines::pointPlaced(qint64 index, qint64 position) const {
    if (index < 0 || index >= ChartLine_Count()) return false;
    const Line& line = eoLines[size_t(index)];
    return position >= 0 && position < qint64(line.placed.size()) && line.placed[size_t(position)];
}

void CQULChart_Lines::LinePointSortByX() {
    for (Line& line : eoLines) {
        // The sort is stable, so points of equal X keep their order.
        std::stable_sort(line.points.begin(), line.points.end(),
                         [](const CQULChart_Points_Line& a, const CQULChart_Points_Line& b) { return a.PointX < b.PointX; });
        // Flags belong to positions, not to points, so they are void after reordering; every point
        // counts as unplaced until CalculatePointsOffset runs again.
        std::fill(line.placed.begin(), line.placed.end(), false);
    }
}

qint64 CQULChart_Lines::pointCount() const {
    qint64 n = 0;
    for (const Line& line : eoLines) n += qint64(line.points.size());
    return n;
}

bool CQULChart_Lines::tooLarge() const {
    return CQULChart::tooLarge() || pointCount() > kMaxPoints;
}

// With Y ticks 10 at offset 80 and 20 at offset 60, a point of 15 lands at 70. A point of 40
// extrapolates to 20 and is held at top if top is 30.
void CQULChart_Lines::CalculatePointsOffset() {
    std::vector<ChartTick> xTicks;
    std::vector<ChartTick> yTicks;
    for (const CQULChart_Points_Axis& p : eoAxisX_Points) xTicks.push_back(ChartTick{p.Point, p.Offset});
    for (const CQULChart_Points_Axis& p : eoAxisY_Points) yTicks.push_back(ChartTick{p.Point, p.Offset});
    const double base = edAxisX_Offset;
    // Capped at base because std::clamp needs a lower bound no greater than its upper one; the
    // std::max for X serves the same end.
    const double top = std::min(edCaption_Height, base);
    const bool rising = yTicks.size() > 1 && yTicks.front().value < yTicks.back().value;
    for (Line& line : eoLines) {
        for (size_t j = 0; j < line.points.size(); ++j) {
            CQULChart_Points_Line& p = line.points[j];
            p.PointXOffset = 0;
            p.PointYOffset = 0;
            line.placed[j] = false;
            const auto x = ChartScale::place(xTicks, p.PointX, edAxisY_Offset);
            const auto y = ChartScale::place(yTicks, p.PointY, base);
            // Without a tick on either axis both offsets stay 0, and the false flag tells this
            // apart from a real position at 0.
            if (!x || !y) continue;
            p.PointXOffset = std::clamp(*x, edAxisY_Offset, std::max(edAxisY_Offset, Width_Pixel));
            // On a rising axis a negative value may run below the X axis without limit: with the
            // ticks above and base 100, -10 lands at 120. Otherwise the point stays between top
            // and base.
            const bool belowAxis = rising && p.PointY < 0;
            p.PointYOffset = belowAxis ? std::max(*y, base) : std::clamp(*y, top, base);
            line.placed[j] = true;
        }
    }
}

void CQULChart_Lines::CreateLines() {
    for (const Line& line : eoLines) {
        for (size_t j = 0; j + 1 < line.points.size(); ++j) {
            // One unplaced point drops the segments on both its sides, leaving a gap instead of a
            // line to offset 0.
            if (!line.placed[j] || !line.placed[j + 1]) continue;
            auto segment = std::make_shared<CQULLine>();
            segment->Left_Pixel = line.points[j].PointXOffset;
            segment->Top_Pixel = line.points[j].PointYOffset;
            segment->LeftEnd_Pixel = line.points[j + 1].PointXOffset;
            segment->TopEnd_Pixel = line.points[j + 1].PointYOffset;
            segment->LineColor = line.color;
            segment->Thickness_Pixel = line.thickness;
            segment->BrightNess = BrightNess;
            addToGroup(segment);
        }
    }
}

void CQULChart_Lines::CreateLinePoints() {
    constexpr double size = 3;   // every thickness: max(3, min(6 x thickness, 3))
    for (const Line& line : eoLines) {
        if (!line.showPoints) continue;
        for (size_t j = 0; j < line.points.size(); ++j) {
            if (!line.placed[j]) continue;
            const CQULChart_Points_Line& p = line.points[j];
            // Centred on the point, 3 x 3 whatever the thickness, the border at most 1.
            const auto placed = [&](auto marker) {
                marker->Width_Pixel = size;
                marker->Height_Pixel = size;
                // A point at 50 gets a marker from 48.5 to 51.5.
                marker->Left_Pixel = p.PointXOffset - size / 2;
                marker->Top_Pixel = p.PointYOffset - size / 2;
                marker->FillColor = p.FillColor;
                marker->BorderThickness_Pixel = std::min(line.thickness, 1.0);
                marker->BrightNess = BrightNess;
                return marker;
            };
            if (p.Type == 2) {
                auto marker = placed(std::make_shared<CQULTriangle>());
                marker->setPoints_Pixel(1.5, 0, 0, 3, 3, 3);
                addToGroup(marker);
            } else {
                addToGroup(placed(std::make_shared<CQULOval>()));
            }
        }
    }
}

void CQULChart_Lines::buildLines() {
    ChartBuild::guarded("CQULChart_Lines.BuildChart", [this] {
        // A false result ends the build here, with neither axes nor lines added by the steps
        // below.
        if (!buildFrame()) return;
        CreateAxisX();
        CreateAxisY();
        CreateGridLines();
        CalculatePointsOffset();
        CreateLines();
        CreateLinePoints();
    });
}

std::shared_ptr<Group2D> CQULChart_Lines::getDrawChartObjekt(bool preview) {
    // The group is passed as a callable so that it is read after the build, not before it.
    return ChartBuild::draw(preview, [this] { buildLines(); }, [this] { return ChartGroup; });
}

void CQULChart_Lines::ExportElementsTo(CQULExport_Filter* filter) {
    ChartBuild::exportMembers(filter, [this] { buildLines(); }, [this] { return ChartGroup; });
}
