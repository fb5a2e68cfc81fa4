/*
 * Drives one export over the pages in order, asking for an abort before the document opens and
 * again after each page the filter accepts. A caller's hook replaces the filter's receiver, which
 * is asked only when no hook is set.
 */
#include "report/pages/ReportExportWalk.h"

#include "report/controls/ReportInterfaces.h"
#include "report/elements/ReportExportFilter.h"
#include "report/pages/ReportPage.h"

namespace ReportExportWalk {

void exportPages(const std::vector<std::shared_ptr<ReportPage>>& pages, ReportExportFilter* filter,
                 const std::function<bool()>& abortRequested) {
    if (!filter) return;
    // The caller's hook, else the filter's export receiver, may stop the run.
    const auto aborted = [&abortRequested, filter] {
        if (abortRequested) return abortRequested();
        return filter->MessageReceiver_Export && filter->MessageReceiver_Export->ReceiveProgressAbort();
    };
    if (aborted()) return;
    filter->onBeginDoc();
    for (const std::shared_ptr<ReportPage>& page : pages) {
        if (!filter->onBeginPage(page.get())) continue;
        if (aborted()) {
            // The page just begun gets neither its elements nor onEndPage.
            filter->StopRequested = true;
            filter->onEndDoc();
            return;
        }
        if (page) page->ExportTo(filter);
        filter->onEndPage();
    }
    filter->onEndDoc();
}

}  // namespace ReportExportWalk
