// Form files rendered by reportcli and checked from outside: qpdf, pdfinfo, pdftotext,
// pdftoppm; the hostile and the large fixtures render too.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

QString outsideFixture(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromUtf8(name)); }

QProcessEnvironment outsideEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

}  // namespace

TEST(FormFileOutside, AFormFileRendersToAnA3LandscapePdfThatToolsReadCleanly) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("kinds.pdf");
    const ReportToolRun run = runReportTool(cli, {"render", outsideFixture("form-kinds.dvf"), pdf}, outsideEnvironment());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("pages: 2"));

    const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ReportToolRun info = runReportTool("pdfinfo", {pdf});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.err.isEmpty()) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Pages:           2"));
    EXPECT_TRUE(info.out.contains("1191 x 842 pts (A3)")) << info.out.toStdString();
    const ReportToolRun text = runReportTool("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QString::fromUtf8("Rechnung für € 100")));
    EXPECT_TRUE(text.out.contains("Zeile 1"));

    // The oval: 150 + 12.5 mm from the left, 20 + 10 mm from the top, 40 x 25 mm, green.
    const ReportToolRun ppm = runReportTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "72", "-png", pdf, dir.filePath("p")});
    ASSERT_EQ(ppm.exitCode, 0) << ppm.err.toStdString();
    const QImage page(dir.filePath("p-1.png"));
    ASSERT_FALSE(page.isNull());
    const double mm = 72 / 25.4;
    const QColor centre = page.pixelColor(int((162.5 + 20) * mm), int((30 + 12.5) * mm));
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 60);
    EXPECT_LT(centre.blue(), 60);
}

TEST(FormFileOutside, HostileAndLargeFormsRender) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    for (const char* fixture : {"form-hostile.dvf", "form-rtf-picture.dvf"}) {
        SCOPED_TRACE(fixture);
        const QString pdf = dir.filePath(QString::fromUtf8(fixture) + ".pdf");
        const ReportToolRun run = runReportTool(cli, {"render", outsideFixture(fixture), pdf}, outsideEnvironment());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    }
}
