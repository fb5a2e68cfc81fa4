#pragma once
// What every chart kind does around its build: the build runs guarded (a failure is logged
// as "Fehler in <where>" and ends the build, which keeps what it made); a drawing is the
// drawing of the group just built; an export builds at 72 dpi, hands the group's members to
// the filter, puts the resolution back (on every path) and builds again for the screen.
// A build that left no group makes the drawing and the export fail with NilObjectException.

#include <functional>
#include <memory>

#include <QString>

class ReportExportFilter;
class ReportGroup;
class LineElement;
class Group2D;

namespace ChartBuild {
using Build = std::function<void()>;
using GroupOf = std::function<std::shared_ptr<ReportGroup>()>;

void guarded(const char* where, const Build& steps);
std::shared_ptr<Group2D> draw(bool preview, const Build& build, const GroupOf& group);
void exportMembers(ReportExportFilter* filter, const Build& build, const GroupOf& group);
// A line of the charts' axes, ticks and grids: direction, start, length, thickness and the
// chart's brightness; the colour left at the line's default.
std::shared_ptr<LineElement> line(const QString& straight, double left, double top, double length, double thickness,
                               qint64 brightness);
}  // namespace ChartBuild
