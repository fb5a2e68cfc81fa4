#include "printing/MultiReport.h"

#include "printing/ReportStatement.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportYield.h"

#include <optional>

// The reads of a run of the joined document: one run on the connection and the run of the
// report whose pages are being filled. Declared in this order, so the report's run ends
// before the connection's.
struct MultiReport::Running {
    std::optional<ReportReadRun> connection;
    int report = -1;
    std::optional<DatabaseReport::RunScope> reportRun;
};

MultiReport::MultiReport(std::shared_ptr<const PrintOptions> options)
    : DatabaseReport(std::move(options)) {}

MultiReport::~MultiReport() = default;

MultiReport::Source MultiReport::PageSource(qint64 number) const {
    if (number < 1 || number > qint64(mSources.size())) return {};
    return mSources[std::size_t(number - 1)];
}

void MultiReport::Build() {
    mSources.clear();
    if (Reports.empty()) return;
    // The options and the page set-up of the print window; returns at once when cancelled.
    DatabaseReport::Build();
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
            mSources.push_back({int(k), j});
            ReportYield::yield();
        }
        ReportYield::yield();
    }
}

void MultiReport::Page_FillContent(ReportPage& page, qint64 number) {
    const Source source = PageSource(number);
    if (source.report < 0) return;
    ReportDocument& report = *Reports[std::size_t(source.report)];
    if (mRunDepth > 0) {
        if (!mRunReads) {
            mRunReads = std::make_unique<Running>();
            if (options().db) mRunReads->connection.emplace(*options().db);
        }
        if (mRunReads->report != source.report) {
            mRunReads->reportRun.reset();
            mRunReads->report = source.report;
            if (auto* own = dynamic_cast<DatabaseReport*>(&report)) mRunReads->reportRun.emplace(*own);
        }
    }
    const std::shared_ptr<ReportPage> from = report.Page_Get(source.page);
    if (!from) return;
    const qint64 count = from->Element_Count();  // fills the report's page
    for (qint64 i = 1; i <= count; ++i) page.Element_Add(from->Element(i));
}

void MultiReport::Run_Begin() { ++mRunDepth; }

void MultiReport::Run_End() {
    if (mRunDepth > 0 && --mRunDepth == 0) mRunReads.reset();
}

ReportOutcome MultiReport::ExportTo(ReportExportFilter* filter, bool waitCursor) {
    RunScope run(*this);
    return DatabaseReport::ExportTo(filter, waitCursor);
}

ReportOutcome MultiReport::Print_Run(ReportPrintJob& job) {
    RunScope run(*this);
    return DatabaseReport::Print_Run(job);
}
