// The table report: cell texts, columns over sheets, page numbers written once, rows that
// keep to the table area, and pages filled only while they are needed.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "TableReportSupport.h"
#include "printing/TableReport.h"
#include "printing/TableCells.h"
#include "report/elements/ReportUnits.h"

namespace {

std::vector<TableRow> numberedRows(int count, const QString& text = QStringLiteral("row")) {
    std::vector<TableRow> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({TableCell::fromInteger(i), TableCell::fromText(text + QString::number(i))});
    return rows;
}

}  // namespace

TEST_F(TableReportTest, CellTextsAndAlignments) {
    struct Case {
        TableCell cell;
        const char* text;
        const char* align;
    };
    const Case cases[] = {
        {TableCell::fromReal(1234.5), "1,234.50", "right"},
        {TableCell::fromReal(0.5), ".50", "right"},
        {TableCell::fromReal(0), ".00", "right"},
        {TableCell::fromReal(-2), "-2.00", "right"},
        {TableCell::fromReal(0.1234567), ".123457", "right"},
        {TableCell::fromReal(1234567.125), "1,234,567.125", "right"},
        {TableCell::fromInteger(3), "3", "right"},
        {TableCell::fromInteger(-1234567), "-1234567", "right"},
        {TableCell::fromBoolean(true), "true", "center"},
        {TableCell::fromDate(QDateTime(QDate(2024, 3, 7), QTime(0, 0)), false), "3/7/24", "center"},
        {TableCell::fromText(QStringLiteral("  abc \t")), "abc", "left"},
        {TableCell(), "", "left"},
        {TableCell::fromText(QStringLiteral("(BLOB)")), "(BLOB)", "left"},
    };
    for (const Case& c : cases) {
        QString align;
        EXPECT_EQ(TableCellText::convert(c.cell, align), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(align, QString::fromLatin1(c.align)) << c.text;
    }
    // The user's separators, not the C locale's.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TableCellText::real(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(TableCellText::real(0.5), QStringLiteral(",50"));
}

TEST_F(TableReportTest, PageNumbersAreWrittenOnceTheCountIsKnown) {
    // 120 rows of one line: several pages on A4 portrait, each saying it is one of all.
    MemoryTableReport report({"id", "name"}, numberedRows(120), optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    const int pages = int(report.Page_Count);
    ASSERT_GT(pages, 2);
    // Arial 11 at line spacing 1.2 and 10 px of margins: rows of 23.2 px from y = 62 + heading.
    EXPECT_EQ(report.bands().front().rowCount, report.bands()[1].rowCount);
    for (int n = 1; n <= pages; ++n) {
        const QString expected = QStringLiteral("Page %1/%2").arg(n).arg(pages);
        EXPECT_TRUE(pageTexts(report, n).contains(expected)) << expected.toStdString();
        const auto page = report.Page_Get(n);
        const auto number = page->Element_Find(QStringLiteral("Page_%1_-1_1").arg(n));
        ASSERT_TRUE(number);
    }
    // Page breaks: every row once, in order, across the pages.
    QStringList ids;
    for (int n = 1; n <= pages; ++n)
        for (const QString& t : pageTexts(report, n))
            if (t.startsWith("row")) ids << t;
    ASSERT_EQ(ids.size(), 120);
    EXPECT_EQ(ids.first(), "row1");
    EXPECT_EQ(ids.last(), "row120");
}

TEST_F(TableReportTest, WideTableGoesOverSheetsOrFitsOneWithFit) {
    // Five columns of about 60 mm each: more than one A4 portrait sheet.
    const QString wide = QString(32, u'W');
    std::vector<TableRow> rows;
    for (int i = 0; i < 60; ++i) {
        TableRow row;
        for (int c = 0; c < 5; ++c) row.push_back(TableCell::fromText(wide.left(10 + c)));
        rows.push_back(row);
    }
    MemoryTableReport report({"a", "b", "c", "d", "e"}, rows, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_GT(report.sheetCount(), 1);
    const int sheets = report.sheetCount();
    ASSERT_EQ(report.Page_Count % sheets, 0);
    const int rowsOfSheets = int(report.Page_Count / sheets);
    EXPECT_EQ(report.mSheetStarts.front(), 0);
    EXPECT_TRUE(pageTexts(report, 2).contains(QStringLiteral("Page 1.2/%1.%2").arg(rowsOfSheets).arg(sheets)));
    EXPECT_TRUE(pageTexts(report, report.Page_Count)
                    .contains(QStringLiteral("Page %1.%2/%1.%2").arg(rowsOfSheets).arg(sheets)));
    // The heading cells of a sheet are its own columns only.
    const QStringList second = pageTexts(report, 2);
    EXPECT_FALSE(second.contains("a"));

    auto fitted = optionsOn(nullptr);
    fitted->options.fitToPageWidth = true;
    MemoryTableReport fit({"a", "b", "c", "d", "e"}, rows, fitted);
    fit.setTable_Settings_FitToPageWidth(true);
    ASSERT_TRUE(fit.Execute().isDone());
    EXPECT_EQ(fit.sheetCount(), 1);
    EXPECT_LT(fit.mScale, 100);
    EXPECT_LT(fit.Page_Count, report.Page_Count / sheets);
    EXPECT_TRUE(pageTexts(fit, 1).contains(QStringLiteral("Page 1/%1").arg(fit.Page_Count)));
    // Shrunk in its own geometry and fonts, never by a group's Scale (which exports as pictures).
    const auto page = fit.Page_Get(1);
    for (const auto& item : page->elements().items())
        if (auto* group = dynamic_cast<ReportGroup*>(item.get())) {
            EXPECT_EQ(group->Scale, 100);
        }
    EXPECT_TRUE(pageTexts(fit, 1).contains(wide.left(14)));
}

TEST_F(TableReportTest, AVeryLongHeadingOpensNoEmptySheet) {
    // Without rows a column is as wide as its heading, here wider than the sheet.
    MemoryTableReport report({QString(400, u'H'), "b"}, {}, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_EQ(report.mSheetStarts, (std::vector<int>{0, 1}));
    EXPECT_EQ(report.Page_Count, 2);
    EXPECT_TRUE(pageTexts(report, 2).contains("b"));
}

TEST_F(TableReportTest, ARowTallerThanTheAreaGoesOnOverPagesWithItsOtherCellsBlank) {
    // A text of some hundred lines in a 100 mm column.
    QString tall;
    for (int i = 0; i < 400; ++i) tall += QStringLiteral("word%1 ").arg(i);
    std::vector<TableRow> rows{{TableCell::fromInteger(1), TableCell::fromText(tall)},
                               {TableCell::fromInteger(2), TableCell::fromText("after")}};
    MemoryTableReport report({"id", "text"}, rows, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.Page_Count, 2);
    QStringList words;
    for (qint64 n = 1; n <= report.Page_Count; ++n) {
        const auto page = report.Page_Get(n);
        for (const auto& item : page->elements().items()) {
            auto* group = dynamic_cast<ReportGroup*>(item.get());
            if (!group || group->Top_Pixel() < report.mHeaderBottom + 1) continue;
            // No part of the table reaches into the footer.
            if (group->Top_Pixel() < report.mFooterTop) {
                EXPECT_LE(group->Top_Pixel() + ReportUnits::MMToPixel(group->Height_MM()), report.mFooterTop + 1);
            }
        }
        for (const QString& t : pageTexts(report, n)) {
            if (t.startsWith("word")) words += t.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            EXPECT_FALSE(t.endsWith(QChar(0x2026))) << n;
        }
    }
    EXPECT_EQ(words, tall.split(u' ', Qt::SkipEmptyParts));
    // The id shows once, with the row's first part; the next row follows the last part.
    EXPECT_TRUE(pageTexts(report, 1).contains("1"));
    EXPECT_FALSE(pageTexts(report, 2).contains("1"));
    EXPECT_TRUE(pageTexts(report, 2).contains("after"));
}

TEST_F(TableReportTest, OnlyAFewPagesKeepTheirElements) {
    MemoryTableReport report({"id", "name"}, numberedRows(3000), optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_GT(report.Page_Count, 50);
    auto filledPages = [&] {
        int filled = 0;
        for (const auto& [n, page] : report.Pages()) filled += page->isFilled() ? 1 : 0;
        return filled;
    };
    EXPECT_EQ(filledPages(), 0);
    const int opensAfterBuild = report.contentOpened;
    ASSERT_TRUE(savePdf(report, mDir.file("all.pdf")));
    EXPECT_LE(filledPages(), DatabaseReport::kKeptPages);
    // The export read the rows once, onward from page to page.
    EXPECT_EQ(report.contentOpened, opensAfterBuild + 1);
    const QString last = pdfText(mDir.file("all.pdf"), int(report.Page_Count));
    EXPECT_TRUE(last.contains("row3000"));
    EXPECT_TRUE(last.contains(QStringLiteral("Page %1/%1").arg(report.Page_Count)));
    // Pages far back fill again after they let their elements go; the last page lets go.
    for (int n = 1; n <= DatabaseReport::kKeptPages; ++n)
        EXPECT_TRUE(pageTexts(report, n).size() > 2) << n;
    EXPECT_TRUE(pageTexts(report, 1).contains("row1"));
    EXPECT_FALSE(report.Page_Get(report.Page_Count)->isFilled());
    // An unfilled page still answers without filling.
    EXPECT_FALSE(report.Page_Get(report.Page_Count)->HasUserEditableElements());
    EXPECT_FALSE(report.Page_Get(report.Page_Count)->isFilled());
}

TEST_F(TableReportTest, AnEmptyTablePrintsItsHeadingRow) {
    MemoryTableReport report({"id", "name"}, {}, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_EQ(report.Page_Count, 1);
    const QStringList texts = pageTexts(report, 1);
    EXPECT_TRUE(texts.contains("id"));
    EXPECT_TRUE(texts.contains("name"));
    EXPECT_TRUE(texts.contains("Page 1/1"));
}

TEST_F(TableReportTest, ACancelledBuildAddsNoPages) {
    PrintGlobals::instance().mCancelBuild = true;
    MemoryTableReport report({"id"}, numberedRows(10), optionsOn(nullptr));
    EXPECT_TRUE(report.Execute().isCancelled());
    EXPECT_EQ(report.Page_Count, 0);
    EXPECT_EQ(report.mBuildCount, 0);
}
