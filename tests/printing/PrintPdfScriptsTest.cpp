// File > Print of a table of mixed scripts, saved with Save As PDF from the preview: every
// cell's text comes back from pdftotext exactly, Arabic and CJK included, and every font of
// the file is embedded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>

#include "app/core/FileTypes.h"
#include "platform/SystemLauncher.h"
#include "printing/PrintToolbar.h"
#include "printing/WPrint.h"
#include "printing/WPrintPreview.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestUiService.h"

namespace {

const QStringList kCells = {
    QString::fromUtf8("Grüße aus Köln"),   QString::fromUtf8("Łódź, Ševčík"),
    QString::fromUtf8("Καλημέρα κόσμε"),   QString::fromUtf8("Привет, мир"),
    QString::fromUtf8("السلام عليكم"),     QString::fromUtf8("中文测试 数据库表"),
    QString::fromUtf8("Grüße مرحبا Köln"),  QString::fromUtf8("plain tea"),
};

}  // namespace

TEST(PrintPdfScripts, ATableOfMixedScriptsSavedAsPdfReadsBackExactly) {
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QString script = QStringLiteral("CREATE TABLE scripts(id INTEGER PRIMARY KEY, what TEXT);");
    for (const QString& cell : kCells) script += QStringLiteral("INSERT INTO scripts(what) VALUES ('%1');").arg(cell);
    FreshHome home;
    TestUiService ui;
    SqliteTool::File file(script);
    InitFileTypes();
    WPrint* print = WPrint::instance();
    print->SetUp(&file.db);
    SystemLauncher::setOpener([](const QUrl&) { return true; });
    for (int row = 0; row < print->TablesListbox->rowCount(); ++row)
        if (print->TablesListbox->item(row, 0)->text() == "scripts")
            print->TablesListbox->selectionModel()->select(print->TablesListbox->model()->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString target = file.dir.file("scripts.pdf");
    ui.fileAnswers.push_back(target);
    ui.dialogAnswers.push_back([](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (!preview) return int(QDialog::Rejected);
        preview->show();
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while ((preview->ReportPreview->mFillReport || preview->ReportPreview->Report_IsBuilding) &&
                 clock.elapsed() < 20000);
        preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->SaveAsPDF);
        preview->close();
        return int(QDialog::Rejected);
    });
    print->DoPrint();
    SystemLauncher::setOpener({});
    if (WPrint* w = WPrint::existing()) w->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(QFileInfo(target).isFile());
    const ReportToolRun check = runReportTool("qpdf", {"--check", target});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ReportToolRun fonts = runReportTool("pdffonts", {target});
    const QStringList rows = QString::fromUtf8(fonts.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(rows.isEmpty());
    for (const QString& row : rows) {
        const QStringList f = row.simplified().split(u' ');
        ASSERT_GE(f.size(), 7);
        // The headings and numbers are in the standard font Arial is written as; every other
        // font is embedded.
        if (f.at(f.size() - 5) != "yes") {
            EXPECT_TRUE(f.first().startsWith("Helvetica")) << row.toStdString();
        }
    }
    // Each row of the table is one line: its number, then its text exactly. pdftotext reads
    // twice: as laid out (right-to-left lines turned back) and as written (a run of the other
    // direction inside a line kept with its blanks); its own marks of direction are dropped.
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    QStringList lines;
    for (const char* mode : {"-layout", "-raw"}) {
        const ReportToolRun text = runReportTool("pdftotext", {mode, "-enc", "UTF-8", target, "-"});
        for (QString line : QString::fromUtf8(text.out).split(u'\n')) lines << line.remove(marks).simplified();
    }
    for (int i = 0; i < kCells.size(); ++i)
        EXPECT_TRUE(lines.contains(QString::number(i + 1) + u' ' + kCells[i]))
            << kCells[i].toStdString() << "\n" << lines.join('\n').toStdString();
}
