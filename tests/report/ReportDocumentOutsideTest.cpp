// The report document checked from outside: reports printed through Qt's printer into PDF
// files that poppler reads back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QPrinter>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "report/controls/ReportInterfaces.h"
#include "report/document/ReportDocument.h"
#include "report/pages/ReportPage.h"
#include "tests/support/TestUiService.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/tools/reportcli/RenderPagePrint.h"

namespace {

// Adds nothing to its base but the test name. The tests print through QPrinter and then read the
// file with pdfinfo, pdftotext and qpdf, so the checks do not rest on the code that wrote it.
// These tools must be installed where the tests run.
class ReportDocumentOutside : public PrintGlobalsTest {};

// Writes a page with one text element to name.json and returns its path. The text goes into the
// JSON as it stands, so it must not contain quotes or backslashes.
QString writePageJson(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name + ".json");
    writeBytes(path, QStringLiteral(R"({"elements": [{"kind": "Text", "Left_MM": 20, "Top_MM": 20, "Width_MM": 80,
        "Text": "%1", "Font": {"FontName": "Helvetica", "FontSize": 14}}]})")
                         .arg(text)
                         .toUtf8());
    return path;
}

}  // namespace

// Two pages in three copies make six, and they must come as whole runs, 1 2 1 2 1 2, not 1 1 1 2 2
// 2. With --twice a second build has to replace the first one's pages; adding to them would report
// four.
TEST_F(ReportDocumentOutside, TwoPagesInThreeCopiesPrintAsRunsAndBuildingTwiceKeepsTwoPages) {
    QTemporaryDir dir;
    const QString out = dir.filePath("printed.pdf");
    const QStringList args{"print-pdf", out, writePageJson(dir, "a", "Alpha page"), writePageJson(dir, "b", "Bravo page"),
                           "--copies", "3", "--twice"};
    testing::internal::CaptureStdout();
    const int code = RenderPagePrint::printPdf(args);
    // Ends the capture before the first assertion, because an ASSERT that returned earlier would
    // leave stdout redirected.
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << said;
    EXPECT_NE(said.find("pages: 2"), std::string::npos) << said;
    EXPECT_NE(said.find("dpi: 288"), std::string::npos) << said;

    const ReportToolRun info = runReportTool("pdfinfo", {out});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(info.out));
    ASSERT_TRUE(pages.hasMatch());
    ASSERT_EQ(pages.captured(1).toInt(), 6);
    QStringList order;
    for (int page = 1; page <= 6; ++page) {
        const ReportToolRun text =
            runReportTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), out, "-"});
        ASSERT_EQ(text.exitCode, 0);
        // A page with neither word becomes "?", so a failure still shows where in the order it
        // stands.
        order << (text.out.contains("Alpha") ? "1" : text.out.contains("Bravo") ? "2" : "?");
    }
    EXPECT_EQ(order, (QStringList{"1", "2", "1", "2", "1", "2"}));
    const ReportToolRun check = runReportTool("qpdf", {"--check", out});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
}

namespace {

// A print dialog in which the user picks printing into a file, the copies and a range.
class FilePrintDialog : public TestUiService {
public:
    QString file;
    int copies = 1;
    // A from of 0 leaves the printer's range as it is, which stands for all pages.
    int from = 0, to = 0;
    bool printDialog(QWidget* parent, QPrinter* printer) override {
        TestUiService::printDialog(parent, printer);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setCopyCount(copies);
        if (from > 0) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(from, to);
        }
        // Stands for a user who confirmed; with false the print would count as cancelled.
        return true;
    }
};

// Gives five pages with a different first word each, so the words read back from a PDF tell which
// pages were printed and in what order.
class WordPagesReport : public ReportDocument {
protected:
    void Build() override {
        for (const char* word : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
            // Has to come before Element_Add, since Page_Last is the page added most recently.
            Page_AddNew();
            auto text = pagesText("t", QString::fromLatin1(word) + " page");
            text->Left_Pixel = 60;
            text->Top_Pixel = 60;
            text->Width_Pixel = 300;
            Page_Last->Element_Add(text);
        }
    }
};

// Records start, update and stop in the order they arrive, and never asks for an abort, so a print
// runs to its end.
class PrintReceiver : public ReportMessageReceiver {
public:
    QStringList calls;
    void ReceiveLogEntry(const QString&, bool) override {}
    void ReceiveMessage(qint64, const ReportValue&) override {}
    bool ReceiveProgressAbort() override { return false; }
    void ReceiveProgressStart(const QString& caption, qint64 total) override {
        calls << QStringLiteral("start %1 %2").arg(caption).arg(total);
    }
    void ReceiveProgressStop() override { calls << QStringLiteral("stop"); }
    void ReceiveProgressText(const QString&) override {}
    void ReceiveProgressUpdate(qint64 count) override { calls << QStringLiteral("update %1").arg(count); }
};

// The first word of each page of a PDF file.
QStringList printedWords(const QString& file) {
    const ReportToolRun info = runReportTool("pdfinfo", {file});
    const QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(info.out));
    QStringList words;
    // If pdfinfo gave no page count the loop does not run, and the empty list fails the caller's
    // comparison.
    for (int page = 1; m.hasMatch() && page <= m.captured(1).toInt(); ++page) {
        const ReportToolRun text =
            runReportTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), file, "-"});
        // simplified() removes line ends and the form feed around the page's text, so "Alpha page"
        // gives "Alpha".
        words << QString::fromUtf8(text.out).simplified().section(' ', 0, 0);
    }
    return words;
}

}  // namespace

// The report is built once and printed four times, so a range or copy count from one print must
// not carry over into the next.
TEST_F(ReportDocumentOutside, ThePrintDialogsRangeAndCopiesReachThePrinter) {
    QTemporaryDir dir;
    FilePrintDialog ui;
    WordPagesReport report;
    report.Execute();
    auto receiver = std::make_shared<PrintReceiver>();
    report.MessageReceiver = receiver;
    struct Case {
        int copies, from, to;
        qint64 page;   // 0: all pages
        QStringList words;
    };
    // The report has five pages. The range 3 to 10 is cut to 3, 4, 5 and repeated as a whole for
    // the second copy; 7 to 9 lies behind the end and falls back to page 5. Print_Page(2) ignores
    // the range 3 to 4 but keeps the three copies.
    const Case cases[] = {
        {2, 0, 0, 0, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {2, 3, 10, 0, {"Charlie", "Delta", "Echo", "Charlie", "Delta", "Echo"}},
        {1, 7, 9, 0, {"Echo"}},
        {3, 3, 4, 2, {"Bravo", "Bravo", "Bravo"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ui.file = dir.filePath(QStringLiteral("printed%1.pdf").arg(++n));
        ui.copies = c.copies;
        ui.from = c.from;
        ui.to = c.to;
        receiver->calls.clear();
        const ReportOutcome outcome = c.page ? report.Print_Page(c.page, true) : report.Print_AllPages(true);
        ASSERT_TRUE(outcome.isDone()) << outcome.message.toStdString();
        EXPECT_EQ(printedWords(ui.file), c.words) << n;
        // The announced total is the report's five pages even when the range prints fewer, and -1
        // for a single page.
        EXPECT_EQ(receiver->calls.front(), c.page ? "start Print... -1" : "start Print... 5") << n;
        EXPECT_EQ(receiver->calls.back(), "stop") << n;
        EXPECT_EQ(globals().mPrintDpi, 288);
    }
}
