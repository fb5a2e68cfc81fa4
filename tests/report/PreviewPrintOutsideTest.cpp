// Printing and saving through the preview as reportcli runs it, checked from outside: pdfinfo
// counts the printed pages, pdftotext reads the page printed alone, qpdf checks the saved PDF,
// the form file builds again with the same pages, and an unwritable target is told once with
// nothing opened.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PreviewPrintSupport.h"
#include "tests/support/ReportTestSupport.h"

namespace {

// The tool inherits the caller's environment, so pieces such as PATH stay intact. The offscreen
// platform lets it run without a display, and the replaced HOME keeps it away from the user's own
// home folder.
QProcessEnvironment previewCliEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    return env;
}

class PreviewPrintOutside : public ::testing::Test {
protected:
    void SetUp() override {
        mCli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
        // A skip in SetUp also keeps the test body from running, so a build without the tool
        // reports skipped tests, not failed ones.
        if (!QFile::exists(mCli)) GTEST_SKIP() << "reportcli not built";
    }
    // Runs within one test share the same home folder; each test has its own, which is removed
    // with the fixture.
    ReportToolRun preview(const QStringList& args) {
        return runReportTool(mCli, QStringList{"preview"} + args, previewCliEnvironment(mDir.path()));
    }
    QString mCli;
    QTemporaryDir mDir;
};

}  // namespace

TEST_F(PreviewPrintOutside, PrintAllGivesEveryPageAndPrintPageThePageAsked) {
    const QString all = mDir.filePath("all.pdf");
    const QString third = mDir.filePath("third.pdf");
    const ReportToolRun run = preview({"table:5", mDir.filePath("p.png"), "--print-all", all, "--print-page", "3", third});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The line end is part of the match, so a count such as 50 would not pass for 5.
    EXPECT_TRUE(run.out.contains("pages: 5\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("print-all: done\n"));
    EXPECT_TRUE(run.out.contains("print-page: done\n"));
    EXPECT_EQ(pdfPageCount(all), 5);
    EXPECT_EQ(pdfPageCount(third), 1);
    const ReportToolRun text = runReportTool("pdftotext", {third, "-"});
    EXPECT_TRUE(text.out.contains("Kunden - Seite 3")) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains("Seite 1"));
    // The third page is read out of the full print and compared with the page printed alone: both
    // ways of printing must give the same text, not just the same heading.
    const ReportToolRun allText = runReportTool("pdftotext", {"-f", "3", "-l", "3", all, "-"});
    EXPECT_EQ(text.out, allText.out);
    EXPECT_TRUE(run.out.contains("messages: 0\n"));
}

TEST_F(PreviewPrintOutside, TheSavedPdfPassesQpdfAndIsOpenedAfterwards) {
    const QString pdf = mDir.filePath("saved.pdf");
    const ReportToolRun run = preview({"table:4", mDir.filePath("p.png"), "--save-pdf", pdf, "--launch"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("save-pdf: done\n")) << run.out.toStdString();
    // The line must name exactly the file just saved, which ties the opening to this save.
    EXPECT_TRUE(run.out.contains("launch: " + pdf.toUtf8() + "\n")) << run.out.toStdString();
    const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 4);
}

TEST_F(PreviewPrintOutside, TheFormFileReadsBackWithTheSamePages) {
    const QString form = mDir.filePath("kunden.dvf");
    const ReportToolRun run = preview({"table:6", mDir.filePath("p.png"), "--save-form", form});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("save-form: done\n")) << run.out.toStdString();
    // The saved form takes the place of the table argument, so the pages now come from the file.
    // Page 6 is the last one, so a form that lost pages on the way could not deliver it.
    const ReportToolRun again = preview({form, mDir.filePath("again.png"), "--page", "6", "--print-page", "6",
                                         mDir.filePath("six.pdf")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("pages: 6\n")) << again.out.toStdString();
    EXPECT_TRUE(runReportTool("pdftotext", {mDir.filePath("six.pdf"), "-"}).out.contains("Kunden - Seite 6"));
}

TEST_F(PreviewPrintOutside, AnUnwritableTargetIsAnErrorAndNothingIsOpened) {
    // A path below an ordinary file cannot be created whatever rights the user has, so the failure
    // does not depend on permissions.
    const QString plain = mDir.filePath("plain");
    writeBytes(plain, "a file, not a folder");
    const ReportToolRun run = preview({"table:2", mDir.filePath("p.png"), "--save-pdf", plain + "/below.pdf",
                                       "--save-form", plain + "/below.dvf", "--launch"});
    // Matched without a line end, unlike the successful results, so further text may follow on the
    // line.
    EXPECT_TRUE(run.out.contains("save-pdf: failed")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("save-form: failed")) << run.out.toStdString();
    // One message for each of the two targets: the failed PDF does not keep the form from being
    // tried, and neither failure is told twice.
    EXPECT_TRUE(run.out.contains("messages: 2\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("launch:"));
    EXPECT_FALSE(QFile::exists(plain + "/below.pdf"));
}
