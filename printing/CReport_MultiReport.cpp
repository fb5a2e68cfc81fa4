#include "printing/CReport_MultiReport.h"

#include "printing/ReportStatement.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportYield.h"

#include <optional>

// The reads of a run of the joined document: one run on the connection and the run of the
// report whose pages are being filled. Declared in this order, so the report's run ends
// before the connection's.
struct CReport_MultiReport::Running {
    std::optional<ReportReadRun> connection;
    int report = -1;
    std::optional<CReport_Orvane::RunScope> reportRun;
};

CReport_MultiReport::CReport_MultiReport(std::shared_ptr<const PrintOptions> options)
    : CReport_Orvane(std::move(options)) {}

CReport_MultiReport::~CReport_MultiReport() = default;

CReport_MultiReport::Source CReport_MultiReport::PageSource(qint64 number) const {
    if (number < 1 || number > qint64(eoSources.size())) return {};
    return eoSources[std::size_t(number - 1)];
}

void CReport_MultiReport::Build() {
    eoSources.clear();
    if (Reports.empty()) return;
    // The options and the page set-up of the print window; returns at once when cancelled.
    CReport_Orvane::Build();
    std::optional<ReportReadRun> run;
    if (options().db) run.emplace(*options().db, ReportReadRun::Kind::Build);
    for (std::size_t k = 0; k < Reports.size(); ++k) {
        if (Cancelled()) return;
        ReportDocument& report = *Reports[k];
        report.Execute();  // a failure ends that report's build only; its pages so far stay
        const qint64 count = report.Page_Count;
        for (qint64 j = 1; j <= count; ++j) {
            if (Cancelled()) return;
            if (!report.Page_Get(j)) continue;
            Page_AddNew();
            eoSources.push_back({int(k), j});
            ReportYield::yield();
        }
        ReportYield::yield();
    }
}

void CReport_MultiReport::Page_FillContent(ReportPage& page, qint64 number) {
    const Source source = PageSource(number);
    if (source.report < 0) return;
    ReportDocument& report = *Reports[std::size_t(source.report)];
    if (eiRunDepth > 0) {
        if (!eoRunning) {
            eoRunning = std::make_unique<Running>();
            if (options().db) eoRunning->connection.emplace(*options().db);
        }
        if (eoRunning->report != source.report) {
            eoRunning->reportRun.reset();
            eoRunning->report = source.report;
            if (auto* own = dynamic_cast<CReport_Orvane*>(&report)) eoRunning->reportRun.emplace(*own);
        }
    }
    const std::shared_ptr<ReportPage> from = report.Page_Get(source.page);
    if (!from) return;
    const qint64 count = from->Element_Count();  // fills the report's page
    for (qint64 i = 1; i <= count; ++i) page.Element_Add(from->Element(i));
}

void CReport_MultiReport::Run_Begin() { ++eiRunDepth; }

void CReport_MultiReport::Run_End() {
    if (eiRunDepth > 0 && --eiRunDepth == 0) eoRunning.reset();
}

ReportOutcome CReport_MultiReport::ExportTo(ReportExportFilter* filter, bool waitCursor) {
    RunScope run(*this);
    return CReport_Orvane::ExportTo(filter, waitCursor);
}

ReportOutcome CReport_MultiReport::Print_AllPages(bool showPrinterDialog) {
    RunScope run(*this);
    return CReport_Orvane::Print_AllPages(showPrinterDialog);
}
