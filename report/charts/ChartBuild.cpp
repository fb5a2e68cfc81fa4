/*
 * Wraps a chart's build steps so that drawing and export share one sequence: build, fetch the
 * group, hand it on. The group is fetched through a callable after the build, so a group replaced
 * by the build is the one used.
 */
#include "report/charts/ChartBuild.h"

#include "platform/Exceptions.h"
#include "report/elements/LineElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/pages/ReportGroup.h"

namespace {
std::shared_ptr<ReportGroup> builtGroup(const ChartBuild::GroupOf& group) {
    std::shared_ptr<ReportGroup> g = group();
    if (!g) throw NilObjectException(QStringLiteral("A chart was drawn before it was laid out."));
    return g;
}
}  // namespace

namespace ChartBuild {

void guarded(const char* where, const Build& steps) {
    try {
        steps();
    } catch (...) {
        // The exception stops here, so draw and exportMembers carry on with whatever group exists.
        reportSwallowedFailure(where);
    }
}

std::shared_ptr<Group2D> draw(bool preview, const Build& build, const GroupOf& group) {
    build();
    return builtGroup(group)->GetDrawGroupObject(preview);
}

void exportMembers(ReportExportFilter* filter, const Build& build, const GroupOf& group) {
    if (!filter) return;
    {
        DpiScope exportResolution(72);
        build();
        builtGroup(group)->ExportElementsTo(filter);
    }
    // Runs after the inner block has ended DpiScope, so this layout uses the restored resolution.
    // An exception from the export skips it.
    build();
}

std::shared_ptr<LineElement> line(const QString& straight, double left, double top, double length, double thickness,
                               qint64 brightness) {
    auto made = std::make_shared<LineElement>();
    made->Straight = straight;
    made->Left_Pixel = left;
    made->Top_Pixel = top;
    made->Length_Pixel = length;
    made->Thickness_Pixel = thickness;
    made->BrightNess = brightness;
    return made;
}

}  // namespace ChartBuild
