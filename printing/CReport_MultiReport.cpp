#include "printing/CReport_MultiReport.h"

#include "printing/ReportStatement.h"
#include "report/pages/CQULPage.h"
#include "report/util/ReportYield.h"

#include <optional>

// One run on the connection for an export or a print of every page. Begun at the first page
// filled, not before, so a print dialog shown first holds nothing open on the file.
class CReport_MultiReport::RunAll {
public:
    explicit RunAll(const CReport_MultiReport& owner) : mOwner(owner) {}
    void begin() {
        if (mRun || !mOwner.options().db) return;
        mRun.emplace(*mOwner.options().db);
    }

private:
    const CReport_MultiReport& mOwner;
    std::optional<ReportReadRun> mRun;
};

namespace {

// Holds a RunAll in place while an export or print runs; nested calls keep the outer one.
class MultiReportRunScope {
public:
    MultiReportRunScope(std::unique_ptr<CReport_MultiReport::RunAll>& slot, std::unique_ptr<CReport_MultiReport::RunAll> run)
        : mSlot(slot), mOwns(!slot) {
        if (mOwns) mSlot = std::move(run);
    }
    ~MultiReportRunScope() {
        if (mOwns) mSlot.reset();
    }
    MultiReportRunScope(const MultiReportRunScope&) = delete;
    MultiReportRunScope& operator=(const MultiReportRunScope&) = delete;

private:
    std::unique_ptr<CReport_MultiReport::RunAll>& mSlot;
    bool mOwns;
};

}  // namespace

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
        CQULReport& report = *Reports[k];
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

void CReport_MultiReport::Page_FillContent(CQULPage& page, qint64 number) {
    const Source source = PageSource(number);
    if (source.report < 0) return;
    if (eoRunAll) eoRunAll->begin();
    const std::shared_ptr<CQULPage> from = Reports[std::size_t(source.report)]->Page_Get(source.page);
    if (!from) return;
    const qint64 count = from->Element_Count();  // fills the report's page
    for (qint64 i = 1; i <= count; ++i) page.Element_Add(from->Element(i));
}

ReportOutcome CReport_MultiReport::ExportTo(CQULExport_Filter* filter, bool waitCursor) {
    MultiReportRunScope scope(eoRunAll, std::make_unique<RunAll>(*this));
    return CReport_Orvane::ExportTo(filter, waitCursor);
}

ReportOutcome CReport_MultiReport::Print_AllPages(bool showPrinterDialog) {
    MultiReportRunScope scope(eoRunAll, std::make_unique<RunAll>(*this));
    return CReport_Orvane::Print_AllPages(showPrinterDialog);
}
