// The PDF export checked from outside: reportcli export-pdf writes pages of report elements
// through the export filter; qpdf and poppler read the files back.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/ReportTestSupport.h"
#include "platform/FontFiles.h"

namespace {

// Runs the command line export as a separate process and judges the files it writes only through
// other programs: qpdf for structure, the poppler tools for text, fonts, page size and pixels.
// Each test skips itself when a tool is absent, writes its pages as JSON into a temporary folder,
// exports them and reads the result back. The page layout stays the same throughout and only the
// text changes, so the text tells which page ended up in which file.
QString exportCli() { return QCoreApplication::applicationDirPath() + "/tools/reportcli"; }

// The outside tools are searched on the PATH, while reportcli must lie in the tools folder beside
// the test binary. The first one not found ends the search, and the callers then skip rather than
// fail.
bool exportToolsThere() {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm", "pdffonts", "pdfinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
    return QFile::exists(exportCli());
}

// An A3 landscape page: a framed text, a green oval and a text in Century Gothic bold.
QByteArray exportPageJson(const QString& text) {
    // The text replaces %1 as it stands, without JSON escaping, so callers must pass text free of
    // quotes and backslashes.
    return QString(R"({"page": {"width": 1191, "height": 842, "border_mm": 15},
 "elements": [
  {"kind": "Rectangle", "Left_MM": 10, "Top_MM": 10, "Width_MM": 80, "Height_MM": 15, "Text": "%1",
   "Font": {"FontName": "Helvetica", "FontSize": 12}},
  {"kind": "Oval", "Left_MM": 100, "Top_MM": 40, "Width_MM": 60, "Height_MM": 30, "FillOval": true,
   "FillColor": "#00C000", "BorderColor": "#00C000"},
  {"kind": "Rectangle", "Left_MM": 10, "Top_MM": 40, "Width_MM": 80, "Height_MM": 15, "BorderThickness_Pixel": 0,
   "Text": "Gothic bold", "Font": {"FontName": "Century Gothic", "FontSize": 14, "Bold": true}}]})")
        .arg(text)
        .toUtf8();
}

}  // namespace

TEST(PdfExportOutside, TwoPagesReadBackCleanWithTextOvalAndEmbeddedFont) {
    if (!exportToolsThere()) GTEST_SKIP() << "reportcli, qpdf or poppler missing";
    const QString ttf = FontFiles::find("Liberation Sans", true, false);
    if (ttf.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
    QTemporaryDir dir;
    writeBytes(dir.filePath("p1.json"), exportPageJson("First page words"));
    writeBytes(dir.filePath("p2.json"), exportPageJson("Second page words"));
    // A fontconfig of the test's own, whose folder holds a TrueType under the fixed name of
    // Century Gothic bold.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("fonts")));
    ASSERT_TRUE(QFile::copy(ttf, dir.filePath("fonts/GOTHICB.TTF")));
    // FONTCONFIG_FILE replaces the system's configuration, so the exporter sees just the two
    // folders listed here. The cache lies in the temporary folder too and leaves the user's own
    // font cache alone.
    writeBytes(dir.filePath("fonts.conf"),
               "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" +
                   dir.filePath("fonts").toUtf8() + "</dir>\n  <dir>" + QFileInfo(ttf).absolutePath().toUtf8() +
                   "</dir>\n  <cachedir>" + dir.filePath("cache").toUtf8() + "</cachedir>\n</fontconfig>\n");
    // Start from the system environment so that the tool keeps its PATH and library settings. The
    // offscreen platform lets Qt run on a machine without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", dir.filePath("fonts.conf"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString pdf = dir.filePath("out.pdf");
    const ReportToolRun made = runReportTool(exportCli(), {"export-pdf", pdf, dir.filePath("p1.json"),
                                                           dir.filePath("p2.json"), "--embed", "--compress"}, env);
    // Stop here on failure, since every later check reads this file.
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString() << made.out.toStdString();

    // qpdf ends with 0 only if it has neither errors nor warnings to report.
    const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const ReportToolRun info = runReportTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.out.contains("1191 x 842 pts")) << info.out.toStdString();
    EXPECT_TRUE(info.err.isEmpty()) << "poppler is silent: " << info.err.toStdString();
    // The same number for first and last page limits pdftotext to one page, and "-" sends the text
    // to standard output. Looking for the other page's word as well shows that no text slipped
    // across pages.
    for (int page : {1, 2}) {
        const ReportToolRun text = runReportTool(
            "pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        EXPECT_TRUE(text.out.contains(page == 1 ? "First page words" : "Second page words")) << text.out.toStdString();
        EXPECT_FALSE(text.out.contains(page == 1 ? "Second" : "First"));
        EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
    }
    const ReportToolRun fonts = runReportTool("pdffonts", {pdf});
    bool gothicEmbedded = false;
    // With a one-word type such as TrueType the columns split into name, type, encoding and
    // embedded, so index 3 holds the yes or no. A shorter line gives an empty value and counts as
    // not embedded.
    for (const QByteArray& line : fonts.out.split('\n'))
        if (line.startsWith("CenturyGothic,Bold")) gothicEmbedded = line.simplified().split(' ').value(3) == "yes";
    EXPECT_TRUE(gothicEmbedded) << fonts.out.toStdString();

    // The oval's middle is green: 100 + 30 mm across and 40 + 15 mm down, plus the 15 mm border.
    const ReportToolRun png = runReportTool("pdftoppm", {"-r", "36", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("pg")});
    ASSERT_EQ(png.exitCode, 0);
    // pdftoppm adds the page number to the given prefix; with two pages in the file it has one
    // digit.
    const QImage page(dir.filePath("pg-1.png"));
    ASSERT_FALSE(page.isNull());
    // At 36 dpi, 145 mm / 25.4 * 36 = 205.5 gives column 206 and 70 mm gives 99.2, so row 99. The
    // fill is 0, 192, 0, and the limits below leave room around it.
    const QColor middle = page.pixelColor(qRound((145.0 / 25.4) * 36), qRound((70.0 / 25.4) * 36));
    EXPECT_GT(middle.green(), 150);
    EXPECT_LT(middle.red(), 60);
    EXPECT_LT(middle.blue(), 60);
}

TEST(PdfExportOutside, PageNamesNeverWriteOutsideTheFolder) {
    if (!exportToolsThere()) GTEST_SKIP() << "reportcli, qpdf or poppler missing";
    QTemporaryDir dir;
    for (int i = 1; i <= 3; ++i) writeBytes(dir.filePath(QString("p%1.json").arg(i)), exportPageJson(QString("words %1").arg(i)));
    const QStringList pages{dir.filePath("p1.json"), dir.filePath("p2.json"), dir.filePath("p3.json")};
    struct Case {
        QString names;
        QStringList files;
        bool subFolders;
    };
    // The names are given in page order, separated by commas. With A,B,A the third page must join
    // the first in file A, so two files remain for three pages.
    const std::vector<Case> cases = {
        {"A,A,B", {"A", "B"}, true},
        {"A,B,A", {"A", "B"}, true},
        {"../e.pdf,/e.pdf,A\\B\\C.pdf", {"A", "__e.pdf", "_e.pdf"}, false},
    };
    for (const Case& c : cases) {
        const QString target = dir.filePath("target");
        // Each case starts from an empty target; files of the case before would otherwise show up
        // in the listing.
        QDir(target).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(target));
        QStringList args{"export-pdf", target};
        args << pages << "--names" << c.names;
        if (!c.subFolders) args << "--no-subfolders";
        const ReportToolRun run = runReportTool(exportCli(), args);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), c.files) << c.names.toStdString();
        // The target lies directly in the temporary folder, so this is where ../e.pdf would land
        // if it were followed.
        EXPECT_FALSE(QFile::exists(dir.filePath("e.pdf")));
        for (const QString& f : QDir(target).entryList(QDir::Files)) {
            const ReportToolRun check = runReportTool("qpdf", {"--check", target + "/" + f});
            EXPECT_EQ(check.exitCode, 0) << f.toStdString();
        }
    }
    // A, B, A: file A holds pages 1 and 3.
    const QString target = dir.filePath("target");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    runReportTool(exportCli(), QStringList{"export-pdf", target} + pages + QStringList{"--names", "A,B,A"});
    const ReportToolRun text = runReportTool("pdftotext", {target + "/A", "-"});
    // A missing text has index -1, which would pass as smaller than any hit. The order therefore
    // counts only together with the next check, that page 1 was found at all.
    EXPECT_LT(text.out.indexOf("words 1"), text.out.indexOf("words 3"));
    EXPECT_GE(text.out.indexOf("words 1"), 0);
    EXPECT_EQ(text.out.indexOf("words 2"), -1);
}

TEST(PdfExportOutside, MetadataBytesAreExactlyTheText) {
    if (!exportToolsThere()) GTEST_SKIP() << "reportcli, qpdf or poppler missing";
    QTemporaryDir dir;
    writeBytes(dir.filePath("p1.json"), exportPageJson("meta"));
    const ReportToolRun run = runReportTool(exportCli(), {"export-pdf", dir.filePath("m.pdf"), dir.filePath("p1.json"),
                                                          "--metadata", "a%0D%0Ab"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared as hex so that a changed line end shows up in the failure: 61 is a, 0d 0a the line
    // end from %0D%0A, 62 is b. The file takes the PDF's base name with the ending xml.
    EXPECT_EQ(readBytes(dir.filePath("m.xml")).toHex(), QByteArray("610d0a62"));
}
