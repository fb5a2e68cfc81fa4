#pragma once
// Shared by the table and query report tests: fresh print state per test, the user's
// locale pinned to US English, reports built on a file and saved as PDF, and the PDF read
// back by poppler.

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <memory>

#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "printing/QueryReport.h"
#include "printing/TableReport.h"
#include "printing/TableCells.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/elements/TextElement.h"
#include "tests/support/TestSupport.h"

class TableReportTest : public PrintGlobalsTest {
protected:
    void SetUp() override {
        PrintGlobalsTest::SetUp();
        mSavedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        QLocale::setDefault(mSavedLocale);
        PrintGlobalsTest::TearDown();
    }

    // Options on db with the window's defaults.
    static std::shared_ptr<PlainPrintOptions> optionsOn(Database* db) {
        auto options = std::make_shared<PlainPrintOptions>();
        options->options.db = db;
        return options;
    }

    TestSupport::TempDir mDir;

private:
    QLocale mSavedLocale;
};

// Every text of a page, groups walked, in element order.
inline void collectTexts(const ReportElementList& list, QStringList& out) {
    for (const auto& item : list.items()) {
        if (auto* group = dynamic_cast<ReportGroup*>(item.get())) collectTexts(group->elements(), out);
        else if (auto* text = dynamic_cast<TextElement*>(item.get())) out << text->Text();
    }
}

inline QStringList pageTexts(const ReportDocument& report, qint64 number) {
    QStringList out;
    if (const auto page = report.Page_Get(number)) collectTexts(page->elements(), out);
    return out;
}

// The report saved as a compressed PDF; false when the save did not complete.
inline bool savePdf(ReportDocument& report, const QString& path) {
    return report.PDF_Save_AllPages(FolderItem::fromNative(path), true, false, false, false, false).isDone();
}

// A program run from outside (poppler, qpdf), as the report tests run them.
inline ReportToolRun runTool(const QString& program, const QStringList& args) { return runReportTool(program, args); }

inline QString pdfText(const QString& path, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << "-layout" << path << "-";
    return QString::fromUtf8(runReportTool("pdftotext", args).out);
}

// A table report over rows held in memory.
class MemoryTableReport : public TableReport {
public:
    MemoryTableReport(QStringList fields, std::vector<TableRow> rows, std::shared_ptr<const PrintOptions> options)
        : TableReport(std::move(options)), mFields(std::move(fields)),
          mRows(std::make_shared<const std::vector<TableRow>>(std::move(rows))) {}
    void GetFields() override { mHeadings = mFields; }
    std::unique_ptr<TableRowCursor> GetContent() override {
        ++contentOpened;
        return std::make_unique<MemoryTableRows>(mRows);
    }
    int contentOpened = 0;

private:
    QStringList mFields;
    std::shared_ptr<const std::vector<TableRow>> mRows;
};
