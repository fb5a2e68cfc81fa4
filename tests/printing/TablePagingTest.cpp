// The table report over pages: a row taller than a page goes on over the next pages with
// every character of its cells, and fit to page width never shrinks the text below a
// readable size (wider tables go on over sheets instead). Checked on the elements and from
// outside with pdftotext.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "TableReportSupport.h"
#include "report/elements/ReportUnits.h"

namespace {

// Words "<prefix>0 <prefix>1 ..." of at least `length` characters, or one word a line.
QString numberedWords(QChar prefix, int length, bool lines) {
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        if (i > 0) text += lines ? u'\n' : u' ';
        text += prefix + QString::number(i);
    }
    return text;
}

// The numbers of the words of a prefix in the order the PDF gives them.
std::vector<int> wordNumbers(const QString& text, QChar prefix) {
    std::vector<int> numbers;
    const QRegularExpression word(QStringLiteral("\\b%1(\\d+)\\b").arg(prefix));
    for (auto it = word.globalMatch(text); it.hasNext();) numbers.push_back(it.next().captured(1).toInt());
    return numbers;
}

// Every group of the table on a page ends above the footer band.
void expectAboveTheFooter(TableReport& report, qint64 number) {
    const auto page = report.Page_Get(number);
    ASSERT_TRUE(page);
    for (const auto& item : page->elements().items()) {
        auto* group = dynamic_cast<ReportGroup*>(item.get());
        if (!group || group->Top_Pixel() < report.mHeaderBottom || group->Top_Pixel() >= report.mFooterTop) continue;
        EXPECT_LE(group->Top_Pixel() + ReportUnits::MMToPixel(group->Height_MM()), report.mFooterTop + 1)
            << "page " << number;
    }
}

// The smallest font a page of the report draws its table in.
qint64 smallestTableFont(TableReport& report, qint64 number) {
    qint64 smallest = 1000;
    const auto page = report.Page_Get(number);
    for (const auto& item : page->elements().items())
        if (auto* group = dynamic_cast<ReportGroup*>(item.get()))
            for (const auto& member : group->elements().items())
                if (auto* text = dynamic_cast<TextElement*>(member.get())) smallest = std::min(smallest, text->Font->FontSize);
    return smallest;
}

}  // namespace

TEST_F(TableReportTest, ACellTallerThanAPageIsPrintedWholeOverPages) {
    struct Case {
        const char* name;
        QString tall;           // words "w..."
        QString beside;         // words "v...", in the same row
        bool landscape;
        bool grid;
    };
    const Case cases[] = {
        {"60,000 characters of words", numberedWords(u'w', 60000, false), QString(), false, false},
        {"3,000 lines", numberedWords(u'w', 20000, true), QString(), false, true},
        {"two tall cells side by side", numberedWords(u'w', 30000, false), numberedWords(u'v', 8000, false), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = optionsOn(nullptr);
        options->options.landscape = c.landscape;
        MemoryTableReport report({"id", "text", "more"},
                                 {{TableCell::fromInteger(1), TableCell::fromText("before"), TableCell()},
                                  {TableCell::fromInteger(2), TableCell::fromText(c.tall), TableCell::fromText(c.beside)},
                                  {TableCell::fromInteger(3), TableCell::fromText("after"), TableCell()}},
                                 options);
        if (c.grid) report.Table_Settings_GridAndColors(true, Color::fromInteger(0xE3E3E3), Color::fromInteger(0xC3E7FF),
                                                        Color::fromInteger(0xBFBFBF));
        ASSERT_TRUE(report.Execute().isDone());
        ASSERT_EQ(report.sheetCount(), 1);
        const qint64 pages = report.Page_Count;
        ASSERT_GT(pages, 3);
        const QString pdf = mDir.file("tall.pdf");
        ASSERT_TRUE(savePdf(report, pdf));
        const QString text = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}).out);
        // Every word of the tall cells, once, in order.
        for (const auto& [prefix, cell] : {std::pair{u'w', c.tall}, std::pair{u'v', c.beside}}) {
            std::vector<int> expected(std::size_t(wordNumbers(cell, prefix).size()));
            for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
            EXPECT_EQ(wordNumbers(text, prefix), expected);
        }
        // The rows around it keep their places: the one before on the first page, the one
        // after under the tall row's last part.
        EXPECT_TRUE(pdfText(pdf, 1).contains("before"));
        EXPECT_TRUE(pdfText(pdf, int(pages)).contains("after"));
        for (qint64 n = 1; n <= pages; ++n) expectAboveTheFooter(report, n);
    }
}

// 6 points is the floor: 11-point text shrinks to at most 6/11 of its size; a table that
// would need less goes on over sheets at that size, so its rows never pile onto one page.
TEST_F(TableReportTest, FitToPageWidthShrinksNoFurtherThanSixPoints) {
    QStringList fields;
    for (int c = 0; c < 40; ++c) fields << QStringLiteral("column%1").arg(c);
    std::vector<TableRow> rows;
    for (int r = 0; r < 300; ++r) {
        TableRow row;
        for (int c = 0; c < 40; ++c) row.push_back(TableCell::fromText(QStringLiteral("r%1c%2").arg(r).arg(c)));
        rows.push_back(row);
    }
    auto options = optionsOn(nullptr);
    options->options.fitToPageWidth = true;
    MemoryTableReport report(fields, rows, options);
    report.setTable_Settings_FitToPageWidth(true);
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_NEAR(report.mScale, 600.0 / 11, 0.01);
    ASSERT_GT(report.sheetCount(), 1);
    // Each sheet's columns fit the printable width at that scale.
    const auto& starts = report.mSheetStarts;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        double width = 0;
        const int end = s + 1 < starts.size() ? starts[s + 1] : int(fields.size());
        for (int c = starts[s]; c < end; ++c) width += report.mColumnWidthsMM[std::size_t(c)];
        EXPECT_LE(ReportUnits::MMToPixel(width) * report.mScale / 100, report.mPageWidthPixel + 0.01) << "sheet " << s;
    }
    EXPECT_EQ(smallestTableFont(report, 1), 6);
    // Rows go over pages as their shrunk heights fill them.
    ASSERT_GT(report.bands().size(), 2u);
    EXPECT_LT(report.bands().front().rowCount, 100);
    EXPECT_EQ(report.Page_Count, qint64(report.bands().size()) * report.sheetCount());

    // A table that needs no more than the floor keeps one sheet.
    auto narrow = optionsOn(nullptr);
    narrow->options.fitToPageWidth = true;
    MemoryTableReport few(fields.mid(0, 12), rows, narrow);
    few.setTable_Settings_FitToPageWidth(true);
    ASSERT_TRUE(few.Execute().isDone());
    EXPECT_EQ(few.sheetCount(), 1);
    EXPECT_GE(few.mScale, 600.0 / 11);
    EXPECT_LT(few.mScale, 100);
}
