#pragma once
// The document order of an export, for the report document to drive: onBeginDoc, then per
// page onBeginPage; a page the filter takes gets its shallow walk and onEndPage, a page it
// declines nothing more; onEndDoc last. An abort asked before the first page ends the export
// without any callback; one asked after a page was taken ends it with onEndDoc, the filter's
// StopRequested set first. Without a
// hook, the filter's MessageReceiver_Export is asked (ReceiveProgressAbort) at those points. Failures of
// the filter or of an element pass to the caller, which ends the export (no onEndDoc).

#include <functional>
#include <memory>
#include <vector>

class ReportExportFilter;
class ReportPage;

namespace ReportExportWalk {

void exportPages(const std::vector<std::shared_ptr<ReportPage>>& pages, ReportExportFilter* filter,
                 const std::function<bool()>& abortRequested = {});

}  // namespace ReportExportWalk
