// Form files rendered by reportcli and checked from outside: qpdf, pdfinfo, pdftotext,
// pdftoppm; the hostile and the large fixtures render too.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

QString outsideFixture(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromUtf8(name)); }

// Starts from a copy of the process environment, so PATH and the like stay set. Qt's offscreen
// platform plugin then lets reportcli render on a machine without a display.
QProcessEnvironment outsideEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

}  // namespace

TEST(FormFileOutside, AFormFileRendersToAnA3LandscapePdfThatToolsReadCleanly) {
    // The tool is looked for beside the test program, in its tools folder. A build without it
    // skips the test instead of failing it.
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("kinds.pdf");
    const ReportToolRun run = runReportTool(cli, {"render", outsideFixture("form-kinds.dvf"), pdf}, outsideEnvironment());
    // Everything below reads the PDF, so a failed render stops here with the tool's own error
    // text.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("pages: 2"));

    const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ReportToolRun info = runReportTool("pdfinfo", {pdf});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.err.isEmpty()) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Pages:           2"));
    // A3 landscape is 420 x 297 mm. At 72 points to 25.4 mm that is 1190.55 x 841.89, which
    // pdfinfo shows rounded as 1191 x 842.
    EXPECT_TRUE(info.out.contains("1191 x 842 pts (A3)")) << info.out.toStdString();
    // The lone "-" makes pdftotext write to standard output, where the text can be searched. -f 1
    // -l 1 keeps page 2 out of it.
    const ReportToolRun text = runReportTool("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QString::fromUtf8("Rechnung für € 100")));
    EXPECT_TRUE(text.out.contains("Zeile 1"));

    // The oval: 150 + 12.5 mm from the left, 20 + 10 mm from the top, 40 x 25 mm, green.
    const ReportToolRun ppm = runReportTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "72", "-png", pdf, dir.filePath("p")});
    // At -r 72 one pixel is one PDF point, so the millimetre positions below need a single factor.
    ASSERT_EQ(ppm.exitCode, 0) << ppm.err.toStdString();
    // pdftoppm adds the page number to the prefix it was given: "p" becomes p-1.png for page 1.
    const QImage page(dir.filePath("p-1.png"));
    ASSERT_FALSE(page.isNull());
    const double mm = 72 / 25.4;
    // The middle of the oval lies half its width and height in from its corner: 182.5 mm and 42.5
    // mm, times 72 / 25.4, is pixel 517, 120.
    const QColor centre = page.pixelColor(int((162.5 + 20) * mm), int((30 + 12.5) * mm));
    // Bounds instead of exact values leave room for small colour changes on the way through the
    // PDF and the rasteriser.
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 60);
    EXPECT_LT(centre.blue(), 60);
}

TEST(FormFileOutside, HostileAndLargeFormsRender) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    // Each fixture gets a PDF of its own name, so the qpdf check cannot pass on the file of the
    // round before.
    for (const char* fixture : {"form-hostile.dvf", "form-rtf-picture.dvf"}) {
        SCOPED_TRACE(fixture);
        const QString pdf = dir.filePath(QString::fromUtf8(fixture) + ".pdf");
        const ReportToolRun run = runReportTool(cli, {"render", outsideFixture(fixture), pdf}, outsideEnvironment());
        // An EXPECT lets the loop go on, so one failing fixture does not hide the result of the
        // other.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    }
}

// A form that makes no pages: reportcli says so and fails, never an empty success.
TEST(FormFileOutside, AFormOfNoPagesFailsWithAReasonAndWritesNothing) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    const QString form = dir.filePath("empty.dvf");
    writeBytes(form, "[report]\r\nname=Leer\r\npagecount=0\r\n");
    // Both output kinds are tried, as a PDF and an image could be written by different paths
    // through the tool.
    for (const char* out : {"empty.pdf", "empty.png"}) {
        SCOPED_TRACE(out);
        const QString target = dir.filePath(QString::fromLatin1(out));
        const ReportToolRun run = runReportTool(cli, {"render", form, target}, outsideEnvironment());
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("no pages")) << run.err.toStdString();
        // The temporary folder starts empty, so a file found here could only come from this run.
        EXPECT_FALSE(QFile::exists(target));
    }
}

// reportcli tells the truth about itself: --help is no misuse, and it names every command.
TEST(FormFileOutside, ReportCliHelpListsEveryCommandOnStandardOutput) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    const ReportToolRun help = runReportTool(cli, {"--help"}, outsideEnvironment());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    // The line break and two spaces before the name and the space after it tie the match to a
    // whole entry at the start of a help line. "render" inside another word or in running text
    // does not count.
    for (const char* command : {"float-to-alpha", "format-date", "str-to-float", "path-full", "delete-all",
                                "ini-roundtrip", "ini-set", "pdf-samples", "render", "export-pdf", "print-pdf",
                                "query", "preview", "show", "measure"})
        EXPECT_TRUE(help.out.contains(QByteArray("\n  ") + command + ' ')) << command;
    // Misuse still goes to standard error with its own exit code.
    const ReportToolRun misuse = runReportTool(cli, {"no-such-command"}, outsideEnvironment());
    // Misuse has exit code 2, apart from the 1 that a form without pages gives, so a script can
    // tell the two.
    EXPECT_EQ(misuse.exitCode, 2);
    EXPECT_TRUE(misuse.out.isEmpty());
    EXPECT_TRUE(misuse.err.contains("usage: reportcli"));
    // A command that exists but lacks its arguments is misuse as well, not a failed export.
    const ReportToolRun tooFew = runReportTool(cli, {"export-pdf"}, outsideEnvironment());
    EXPECT_EQ(tooFew.exitCode, 2);
    EXPECT_TRUE(tooFew.err.contains("usage: reportcli"));
}

// A command of reportcli given what it does not take (a size or a date that is none, a
// keyword it does not know) refuses it with the reason and exit code 2, printing no result;
// what it takes it answers with exit code 0.
TEST(FormFileOutside, ReportCliRefusesArgumentsItDoesNotTakeWithTheReason) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    // The refused dates fail in different parts: 20241305 has month 13, and 250000 has hour 25
    // behind a valid day. The row ending in "1", "2" has one argument too many, so it gets the
    // usage text and not a reason about a value.
    const struct {
        QStringList args;
        int exitCode;
        const char* said;  // on standard error when refused
    } cases[] = {
        {{"measure", "DejaVu Sans", "abc", "abc"}, 2,
         "the font size must be a whole number of points from 1 to 10000, not \"abc\""},
        {{"measure", "DejaVu Sans", "0", "abc"}, 2, "from 1 to 10000, not \"0\""},
        {{"measure", "DejaVu Sans", "2147483647", "abc"}, 2, "from 1 to 10000, not \"2147483647\""},
        {{"measure", "DejaVu Sans", "10", "abc"}, 0, ""},
        {{"format-date", "20240305", "bogus"}, 2, "\"bogus\" is no date keyword; KEYWORD is one of ALTER, DM, "},
        {{"format-date", "bogus", "DMYYYY"}, 2, "DATE must be a date in storage form"},
        {{"format-date", "20241305", "DMYYYY"}, 2, "DATE must be a date in storage form"},
        {{"format-date", "20240305 250000", "DMYYYY"}, 2, "DATE must be a date in storage form"},
        {{"format-date", "20240305", "ALTER", "x"}, 2, "OFFSET must be a whole number of years, not \"x\""},
        {{"format-date", "20240305", "YYYYMMDD", "1", "2"}, 2, "usage: reportcli"},
        {{"format-date", "20240305 140709", "jjjjmmdd"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ReportToolRun run = runReportTool(cli, c.args, outsideEnvironment());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // Accepted rows only have to print something. Their texts depend on fonts or keywords, so
        // the table holds none.
        if (c.exitCode == 0) {
            EXPECT_FALSE(run.out.trimmed().isEmpty());
            continue;
        }
        // Standard output must be empty on refusal, so a caller that captures it never takes an
        // error for a result.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
    }
    // One accepted answer is checked exactly: the keyword works in lower case, the time 140709 is
    // dropped, and one line break ends the output.
    EXPECT_EQ(runReportTool(cli, {"format-date", "20240305 140709", "jjjjmmdd"}, outsideEnvironment()).out, "2024-03-05\n");
}
