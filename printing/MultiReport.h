#pragma once
// MultiReport: several reports joined into one document, their pages one after
// another: the first report's pages in their order, then the second's, and so on.
//
// The build builds each report in turn, completely, then adds one page of its own for every
// page that report has. Such a page takes its elements from its report's page when it is
// first needed (drawn, printed, exported): the elements are shared, not copied, and only the
// last few pages filled keep them, so the joined document holds no more elements than its
// reports' own few filled pages. Each page keeps the look its report gave it, header, table
// and the page number out of its own report's count included; the joined document adds no
// header, footer or page number of its own.
//
// One state of the data: the reports' builds run inside one run on the connection of the
// options. A run of the joined document (Run_Begin, as exporting or printing every page
// holds one) reads inside one run on the connection too, begun at the first page filled (so
// a print dialog shown first holds nothing open on the file), and holds a run of the report
// whose pages are being filled, so that report steps through its rows once.
//
// Cancelling (the process-wide flag) ends the build before the next report is built and
// before the next page is taken over; the report being built stops by its own tests. The
// pages taken over so far stay.

#include <memory>
#include <vector>

#include "printing/DatabaseReport.h"

class MultiReport : public DatabaseReport {
public:
    explicit MultiReport(std::shared_ptr<const PrintOptions> options = nullptr);
    ~MultiReport() override;

    // The reports to join, in the order of their pages; filled before the build.
    std::vector<std::shared_ptr<ReportDocument>> Reports;

    // Where page `number` of this document comes from.
    struct Source {
        int report = -1;   // index in Reports; -1 for a number outside the document
        qint64 page = 0;   // that report's page number
    };
    Source PageSource(qint64 number) const;

    void Run_Begin() override;
    void Run_End() override;
    ReportOutcome ExportTo(ReportExportFilter* filter, bool waitCursor) override;
    ReportOutcome Print_Run(ReportPrintJob& job) override;

protected:
    void Build() override;
    // The joined pages get no header, footer or number of their own.
    void Page_CountAdded() override {}
    bool Page_HasBands() const override { return false; }
    void Page_FillContent(ReportPage& page, qint64 number) override;

private:
    struct Running;

    std::vector<Source> mSources;      // by page number - 1
    int mRunDepth = 0;
    std::unique_ptr<Running> mRunReads;  // the outermost run's reads, once a page was filled
};
