/*
 * Turns numbered lines of points into chart elements. Drawing and export run the same build: the
 * frame, axes and grid from the base class come first, then each point gets pixel offsets from the
 * ticks, and last come the segments and markers made from those offsets. A line keeps one placed
 * flag per point, at the same position. Segments and markers are made only where the flags are
 * set, so an offset of 0 on an unplaced point never reaches the drawing.
 */
#include "report/charts/LineChart.h"

#include <algorithm>

#include "report/charts/ChartBuild.h"
#include "report/charts/ChartScale.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/TriangleElement.h"
#include "report/pages/ReportGroup.h"

// The answer is the count after the append, so the first line is number 1. AddLinePoint takes this
// number, while ChartLine and the other getters take the index, one less.
qint64 LineChart::AddLine(double thickness, const Color& color, bool showPoints) {
    Line line;
    line.color = color;
    line.thickness = thickness;
    line.showPoints = showPoints;
    mChartLines.push_back(std::move(line));
    return ChartLine_Count();
}

void LineChart::AddLinePoint(qint64 line, double x, double y, const QString& caption, const Color& fillColor,
                                   qint64 type) {
    if (line < 1 || line > ChartLine_Count()) return;
    ChartLinePoint point;
    point.PointX = x;
    point.PointY = y;
    point.Caption = caption;
    point.FillColor = fillColor;
    point.Type = type;
    Line& target = mChartLines[size_t(line - 1)];
    target.points.push_back(point);
    // The flags run parallel to the points, so both lists grow together; the new point counts as
    // unplaced until a build sets its offsets.
    target.placed.push_back(false);
}

// The pointer leads into mChartLines, so a later AddLine may move the lines and leave it dangling;
// fetch it again after adding one.
std::vector<ChartLinePoint>* LineChart::ChartLine(qint64 index) {
    if (index < 0 || index >= ChartLine_Count()) return nullptr;
    return &mChartLines[size_t(index)].points;
}

Color LineChart::ChartLine_Color(qint64 index) const {
    if (index < 0 || index >= ChartLine_Count()) return Color(0, 0, 0);
    return mChartLines[size_t(index)].color;
}

double LineChart::ChartLine_Thickness(qint64 index) const {
    if (index < 0 || index >= ChartLine_Count()) return 0;
    return mChartLines[size_t(index)].thickness;
}

bool LineChart::pointPlaced(qint64 index, qint64 position) const {
    if (index < 0 || index >= ChartLine_Count()) return false;
    const Line& line = mChartLines[size_t(index)];
    return position >= 0 && position < qint64(line.placed.size()) && line.placed[size_t(position)];
}

// Flags belong to positions, and sorting moves the points under them, so all are cleared and
// pointPlaced answers false until the next build.
void LineChart::LinePointSortByX() {
    for (Line& line : mChartLines) {
        std::stable_sort(line.points.begin(), line.points.end(),
                         [](const ChartLinePoint& a, const ChartLinePoint& b) { return a.PointX < b.PointX; });
        std::fill(line.placed.begin(), line.placed.end(), false);
    }
}

qint64 LineChart::pointCount() const {
    qint64 n = 0;
    for (const Line& line : mChartLines) n += qint64(line.points.size());
    return n;
}

// The points of all lines count together: many short lines reach the limit just as one long line
// does, and exactly kMaxPoints still passes.
bool LineChart::tooLarge() const {
    return AxisChart::tooLarge() || pointCount() > kMaxPoints;
}

void LineChart::CalculatePointsOffset() {
    std::vector<ChartTick> xTicks;
    std::vector<ChartTick> yTicks;
    for (const ChartAxisPoint& p : mAxisX_Points) xTicks.push_back(ChartTick{p.Point, p.Offset});
    for (const ChartAxisPoint& p : mAxisY_Points) yTicks.push_back(ChartTick{p.Point, p.Offset});
    const double base = mAxisX_Offset;
    // Keeps the bounds of the clamp below in order, which std::clamp requires: with a caption
    // height of 30 and a base of 20, top becomes 20.
    const double top = std::min(mCaption_Height, base);
    // Judged by the first and last tick alone; a single tick, or equal outer values, does not
    // count as rising.
    const bool rising = yTicks.size() > 1 && yTicks.front().value < yTicks.back().value;
    for (Line& line : mChartLines) {
        for (size_t j = 0; j < line.points.size(); ++j) {
            ChartLinePoint& p = line.points[j];
            p.PointXOffset = 0;
            p.PointYOffset = 0;
            line.placed[j] = false;
            const auto x = ChartScale::place(xTicks, p.PointX, mAxisY_Offset);
            const auto y = ChartScale::place(yTicks, p.PointY, base);
            // A point needs both coordinates; with just one its offsets stay 0 and its flag false.
            if (!x || !y) continue;
            // In a chart narrower than the Y axis offset the upper bound is raised to the lower:
            // offset 40 and width 30 put the point at 40.
            p.PointXOffset = std::clamp(*x, mAxisY_Offset, std::max(mAxisY_Offset, Width_Pixel));
            const bool belowAxis = rising && p.PointY < 0;
            // Pixels grow downwards. With base 200, a negative value on a rising axis computed at
            // 230 stays at 230, without a lower limit, while any other value computed there is
            // pulled back to 200.
            p.PointYOffset = belowAxis ? std::max(*y, base) : std::clamp(*y, top, base);
            line.placed[j] = true;
        }
    }
}

void LineChart::CreateLines() {
    for (const Line& line : mChartLines) {
        // Written as j + 1 < size because size() - 1 would wrap round on a line without points.
        for (size_t j = 0; j + 1 < line.points.size(); ++j) {
            // An unplaced point leaves a gap: with the second of three points unplaced there is no
            // segment at all, not one from the first to the third.
            if (!line.placed[j] || !line.placed[j + 1]) continue;
            auto segment = std::make_shared<LineElement>();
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

void LineChart::CreateLinePoints() {
    constexpr double size = 3;   // every thickness: max(3, min(6 x thickness, 3))
    for (const Line& line : mChartLines) {
        if (!line.showPoints) continue;
        for (size_t j = 0; j < line.points.size(); ++j) {
            if (!line.placed[j]) continue;
            const ChartLinePoint& p = line.points[j];
            // Centred on the point, 3 x 3 whatever the thickness, the border at most 1.
            const auto placed = [&](auto marker) {
                marker->Width_Pixel = size;
                marker->Height_Pixel = size;
                marker->Left_Pixel = p.PointXOffset - size / 2;
                marker->Top_Pixel = p.PointYOffset - size / 2;
                marker->FillColor = p.FillColor;
                marker->BorderThickness_Pixel = std::min(line.thickness, 1.0);
                marker->BrightNess = BrightNess;
                return marker;
            };
            if (p.Type == 2) {
                auto marker = placed(std::make_shared<TriangleElement>());
                // Top centre, bottom left and bottom right of the 3 x 3 box, so these numbers must
                // change together with size. Type 2 alone gives a triangle; every other type gives
                // an oval.
                marker->setPoints_Pixel(1.5, 0, 0, 3, 3, 3);
                addToGroup(marker);
            } else {
                addToGroup(placed(std::make_shared<OvalElement>()));
            }
        }
    }
}

void LineChart::buildLines() {
    ChartBuild::guarded("LineChart.BuildChart", [this] {
        if (!buildFrame()) return;
        CreateAxisX();
        CreateAxisY();
        CreateGridLines();
        CalculatePointsOffset();
        CreateLines();
        CreateLinePoints();
    });
}

std::shared_ptr<Group2D> LineChart::buildDrawing(bool preview) {
    // The group is handed over as a function, so mChartGroup is read when that function runs and
    // not before the build.
    return ChartBuild::draw(preview, [this] { buildLines(); }, [this] { return mChartGroup; });
}

void LineChart::ExportElementsTo(ReportExportFilter* filter) {
    ChartBuild::exportMembers(filter, [this] { buildLines(); }, [this] { return mChartGroup; });
}
