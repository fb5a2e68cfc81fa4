// The multi report joins its query reports' pages, fills its own pages from theirs when they
// are needed, reads one state of the data for all of them and stops when cancelled.

#include "printing/MultiReport.h"

#include "printing/QueryReport.h"
#include "printing/PrintOptions.h"
#include "printing/ReportStatement.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/ReportPage.h"
#include "tests/printing/TableReportSupport.h"
#include "tests/support/SqliteTool.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <functional>

namespace {

// Three tables of 1, about 2 and about 3 pages.
QString threeTables() {
    QString script = "CREATE TABLE one (id INTEGER PRIMARY KEY, name TEXT);"
                     "INSERT INTO one VALUES (1, 'alpha'), (2, 'beta');";
    // The recursive part adds a row while x < 60, so x runs from 1 to 60 and the last label is
    // 'two 60'.
    script += "CREATE TABLE two (n INTEGER, label TEXT);"
              "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 60)"
              " INSERT INTO two SELECT x, 'two ' || x FROM c;";
    // The same pattern gives 110 rows, ending in 'three 110'. Other tests rely on both the count
    // and that last label, so change them together.
    script += "CREATE TABLE three (n INTEGER, label TEXT);"
              "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 110)"
              " INSERT INTO three SELECT x, 'three ' || x FROM c;";
    return script;
}

// A query report that runs `before` as its build starts.
class HookedQueryReport : public QueryReport {
public:
    using QueryReport::QueryReport;
    // May stay empty; Build() tests it first, since calling an empty std::function throws.
    std::function<void()> before;

protected:
    // The hook runs ahead of the base build, so whatever it changes is already in place when this
    // report starts its own work. In a multi report that moment falls inside the multi report's
    // Execute().
    void Build() override {
        if (before) before();
        QueryReport::Build();
    }
};

// The cancel flag lives in a process-wide singleton, so the fixture clears it on both sides of
// each test. A flag left set by a cancel test would otherwise reach the builds of the tests after
// it.
class MultiReportTest : public TableReportTest {
protected:
    void SetUp() override {
        TableReportTest::SetUp();
        PrintGlobals::instance().mCancelBuild = false;
        mOptions = optionsOn(&mFile.db);
    }
    void TearDown() override {
        PrintGlobals::instance().mCancelBuild = false;
        TableReportTest::TearDown();
    }

    // Makes a report that is not built yet. The table name goes into the SQL unquoted, so it has
    // to be a plain identifier, and tests that look for the statement text have to spell it the
    // same way.
    std::shared_ptr<HookedQueryReport> query(const QString& table) {
        return std::make_shared<HookedQueryReport>("SELECT * FROM " + table, table, mOptions);
    }
    // The pages each table's report has when built on its own.
    qint64 pagesAlone(const QString& table) {
        // Builds a separate report, so the count does not depend on any multi report and can serve
        // as the expected value for one.
        auto report = query(table);
        report->Execute();
        return report->Page_Count;
    }

    // Declared before mOptions, so it is destroyed after the options that were made from a pointer
    // to its database.
    SqliteTool::File mFile{threeTables()};
    std::shared_ptr<const PrintOptions> mOptions;
};

TEST_F(MultiReportTest, ThreeRowsGiveTheSumOfTheirPagesEachWithItsOwnReportsLook) {
    const qint64 alone[] = {pagesAlone("one"), pagesAlone("two"), pagesAlone("three")};
    // The sizes must differ: with equal page counts, pages taken from the wrong report could still
    // add up to the right sum.
    ASSERT_EQ(alone[0], 1);
    ASSERT_GT(alone[1], 1);
    ASSERT_GT(alone[2], alone[1]);

    MultiReport multi(mOptions);
    for (const char* table : {"one", "two", "three"}) multi.Reports.push_back(query(table));
    EXPECT_TRUE(multi.Execute().isDone());
    ASSERT_EQ(multi.Page_Count, alone[0] + alone[1] + alone[2]);
    EXPECT_FALSE(mFile.db.InTransaction());

    // Counts pages across the whole multi report from 1, while j starts again at 1 for each
    // report. With 1, 2 and 3 pages, number 4 is report index 2, page 1.
    qint64 number = 0;
    for (int k = 0; k < 3; ++k) {
        for (qint64 j = 1; j <= alone[k]; ++j) {
            ++number;
            SCOPED_TRACE(number);
            const MultiReport::Source source = multi.PageSource(number);
            EXPECT_EQ(source.report, k);
            EXPECT_EQ(source.page, j);
            const std::shared_ptr<ReportPage> page = multi.Page_Get(number);
            ASSERT_TRUE(page);
            // This has to come before pageTexts(), because reading a page's elements is what fills
            // it.
            EXPECT_FALSE(page->isFilled());  // nothing is taken over before it is needed
            EXPECT_EQ(page->HasUserEditableElements(), false);
            const QStringList texts = pageTexts(multi, number);
            const QStringList own = pageTexts(*multi.Reports[std::size_t(k)], j);
            EXPECT_EQ(texts, own);
            // The page text keeps the numbering of its own report: if table two has 2 pages, page
            // 2 of the multi report says "Page 1/2".
            EXPECT_TRUE(texts.contains(QStringLiteral("Page %1/%2").arg(j).arg(alone[k])));
        }
    }
    // The loops leave number at the last page, so this asks for the first page past the end, which
    // belongs to no report.
    EXPECT_EQ(multi.PageSource(number + 1).report, -1);
}

TEST_F(MultiReportTest, APageTakesItsReportsElementsWhenFilledAndFewPagesKeepThem) {
    MultiReport multi(mOptions);
    for (const char* table : {"one", "two", "three"}) multi.Reports.push_back(query(table));
    multi.Execute();
    // With no more pages than the limit, the upper bound checked below would hold even if no page
    // ever gave up its elements.
    ASSERT_GT(multi.Page_Count, DatabaseReport::kKeptPages);

    // Table one fills a single page, so page 2 here is page 1 of the second report. Reports is
    // indexed from 0, pages from 1.
    const std::shared_ptr<ReportPage> second = multi.Page_Get(2);
    const std::shared_ptr<ReportPage> source = multi.Reports[1]->Page_Get(1);
    ASSERT_TRUE(second->Element_Count() > 0);
    ASSERT_EQ(second->Element_Count(), source->Element_Count());
    for (qint64 i = 1; i <= second->Element_Count(); ++i)
        EXPECT_EQ(second->Element(i).get(), source->Element(i).get()) << i;  // shared, not copied

    // Called only for its effect: asking for the element count fills the page. Going in ascending
    // order makes the last page the one filled most recently.
    for (qint64 n = 1; n <= multi.Page_Count; ++n) multi.Page_Get(n)->Element_Count();
    qint64 filled = 0;
    // Page_Get() and isFilled() do not fill a page, so this pass counts without changing what it
    // counts.
    for (qint64 n = 1; n <= multi.Page_Count; ++n) filled += multi.Page_Get(n)->isFilled() ? 1 : 0;
    EXPECT_LE(filled, DatabaseReport::kKeptPages);
    EXPECT_TRUE(multi.Page_Get(multi.Page_Count)->isFilled());
}

// A query report that sets the cancel flag once it has added `cancelAt` pages (0: as its
// build starts).
class CancellingQueryReport : public HookedQueryReport {
public:
    CancellingQueryReport(const QString& table, qint64 cancelAt, std::shared_ptr<const PrintOptions> options)
        : HookedQueryReport("SELECT * FROM " + table, table, std::move(options)), mCancelAt(cancelAt) {
        // Zero needs the hook, because Page_Count is at least 1 once a page has been added and the
        // test in Page_AddNew() could not match.
        if (cancelAt == 0) before = [] { PrintGlobals::instance().mCancelBuild = true; };
    }
    void Page_AddNew() override {
        // The base call comes first so that Page_Count includes the new page: with mCancelAt 2 the
        // flag is set right after the second page is added.
        HookedQueryReport::Page_AddNew();
        if (Page_Count == mCancelAt) PrintGlobals::instance().mCancelBuild = true;
    }

private:
    qint64 mCancelAt;
};

TEST_F(MultiReportTest, CancelStopsTheMultiReportAndTheQueryReportItIsBuilding) {
    // Both counts are taken before any cancel, as a set flag would cut these builds short too.
    const qint64 first = pagesAlone("one");
    const qint64 secondAlone = pagesAlone("two");
    // The cancel comes as the second report starts, and while it lays out its pages.
    for (const qint64 cancelAt : {qint64(0), qint64(2)}) {
        SCOPED_TRACE(cancelAt);
        // The round before leaves the flag set, which would stop this round before its first
        // report.
        PrintGlobals::instance().mCancelBuild = false;
        auto cancelling = std::make_shared<CancellingQueryReport>("two", cancelAt, mOptions);
        auto three = query("three");
        MultiReport multi(mOptions);
        multi.Reports = {query("one"), cancelling, three};
        EXPECT_TRUE(multi.Execute().isCancelled());

        // The first report was complete before the cancel, so its pages stay.
        EXPECT_EQ(multi.Page_Count, first);              // no page of the cancelled report taken over
        EXPECT_LE(cancelling->Page_Count, cancelAt);     // the query report stopped by its own tests
        EXPECT_LT(cancelling->Page_Count, secondAlone);
        EXPECT_TRUE(three->mTitles.isEmpty());          // the third was never started
        EXPECT_EQ(three->mBuildCount, 0);
        EXPECT_EQ(three->Page_Count, 0);
        EXPECT_FALSE(mFile.db.InTransaction());
    }
}

TEST_F(MultiReportTest, AllReportsReadOneStateOfTheData) {
    // In WAL mode another program can write while a build reads; the build keeps its state.
    mFile.tool("PRAGMA journal_mode=WAL;");
    MultiReport multi(mOptions);
    auto one = query("one");
    auto three = query("three");
    // The first report's hook writes to the table that is read last, after the multi report has
    // begun its build. If each report read the data afresh, the third would count 111 rows.
    one->before = [&] { mFile.tool("INSERT INTO three VALUES (999, 'late');"); };
    multi.Reports = {one, query("two"), three};
    multi.Execute();
    EXPECT_EQ(three->mRowsCounted, 110);
    EXPECT_EQ(mFile.tool("SELECT count(*) FROM three;").trimmed(), "111");
    EXPECT_TRUE(ReportReading::For(mFile.db)->dataChangedSinceLastRun());
}

TEST_F(MultiReportTest, SavedAsPdfEveryPageInOrderWithTheFirstAndLastRows) {
    MultiReport multi(mOptions);
    for (const char* table : {"one", "two", "three"}) multi.Reports.push_back(query(table));
    ASSERT_TRUE(multi.Execute().isDone());
    const QString pdf = mDir.file("multi.pdf");
    ASSERT_TRUE(savePdf(multi, pdf));
    EXPECT_FALSE(mFile.db.InTransaction());
    EXPECT_EQ(runTool("qpdf", {"--check", pdf}).exitCode, 0);
    // The line end in the pattern keeps a count of 6 from matching "Pages: 60".
    EXPECT_TRUE(QString::fromUtf8(runTool("pdfinfo", {pdf}).out)
                    .contains(QRegularExpression(QStringLiteral("Pages: +%1\\n").arg(multi.Page_Count))));
    const QString first = pdfText(pdf, 1);
    EXPECT_TRUE(first.contains("alpha") && first.contains("Page 1/1")) << first.toStdString();
    const QString second = pdfText(pdf, 2);
    // The total after the slash is left open because table two's page count is not fixed by the
    // test.
    EXPECT_TRUE(second.contains("two 1") && second.contains("Page 1/")) << second.toStdString();
    const QString last = pdfText(pdf, int(multi.Page_Count));
    EXPECT_TRUE(last.contains("three 110")) << last.toStdString();
}

TEST_F(MultiReportTest, AnExportRunsEachReportsStatementOnceAndHoldsNothingAfter) {
    MultiReport multi(mOptions);
    for (const char* table : {"one", "two", "three"}) multi.Reports.push_back(query(table));
    ASSERT_TRUE(multi.Execute().isDone());
    // A statement run again for each page would go unnoticed if the report had only one.
    ASSERT_GT(multi.Reports[2]->Page_Count, 2);
    QStringList ran;
    // Set after Execute(), so the list holds the statements of the export alone and not those of
    // the build.
    mFile.db.Trace = [&](const QString& sql) { ran << sql; };
    mFile.db.SetTraceEnabled(true);
    ASSERT_TRUE(savePdf(multi, mDir.file("multi.pdf")));
    mFile.db.SetTraceEnabled(false);
    for (const char* table : {"two", "three"})
        EXPECT_EQ(ran.count(QStringLiteral("SELECT * FROM %1").arg(table)), 1) << table << "\n" << ran.join('\n').toStdString();
    EXPECT_FALSE(mFile.db.InTransaction());
    mFile.tool("DELETE FROM three;");  // no lock left behind
}

TEST_F(MultiReportTest, NoReportsGiveNoPages) {
    MultiReport multi(mOptions);
    // An empty list counts as done, not as cancelled.
    EXPECT_TRUE(multi.Execute().isDone());
    EXPECT_EQ(multi.Page_Count, 0);
    EXPECT_EQ(multi.mBuildCount, 0);  // no set-up either
}

}  // namespace
