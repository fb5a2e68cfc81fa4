// Pages of report elements printed to PDF through Qt's printer and read back from outside:
// qpdf checks the file, poppler extracts text positions and renders pixels; the measuring
// of a pinned font under a fontconfig that knows only the installed families.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/elements/ReportFont.h"
#include "report/elements/TextMeasure.h"
#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/tools/reportcli/RenderPage.h"

namespace {

// Every test in this fixture takes the same path: an element described as JSON goes to printed(),
// which builds a page, writes it as a PDF into mDir and has qpdf check it. The test then reads the
// result back, either as pixels through rendered() or as words through pdftotext. Both helpers
// return a value, where gtest allows no ASSERT, so they only record failures with EXPECT and carry
// on; the caller has to check what it got before using it.
class ElementsFromOutside : public PrintGlobalsTest {
protected:
    // Holds the PDFs and the images made from them. gtest builds a new fixture for each test, so
    // file names have to differ only within one test, and the folder goes when the test ends.
    QTemporaryDir mDir;

    // name becomes the file's base name, so a second call with the same name in one test writes to
    // the same path. The path comes back even if building, writing or checking failed.
    QString printed(const QJsonArray& elements, const char* name) {
        const RenderPage::Page page = RenderPage::build(QJsonObject{{"elements", elements}});
        EXPECT_TRUE(page.errors.isEmpty());
        const QString pdf = mDir.filePath(QString::fromLatin1(name) + ".pdf");
        QString error;
        EXPECT_TRUE(RenderPage::writePdf(page, pdf, 288, &error)) << error.toStdString();
        const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
        return pdf;
    }
    QImage rendered(const QString& pdf, int dpi) {
        // The resolution is part of the name, so one PDF can be rendered at several without
        // overwriting: red.pdf at 72 gives red.pdf72.png. With -singlefile pdftoppm adds no page
        // number, which keeps the name predictable.
        const QString prefix = pdf + QString::number(dpi);
        const ReportToolRun r = runReportTool("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, prefix});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A missing or unreadable image gives a null QImage, not an error, hence the isNull check
        // in each caller.
        return QImage(prefix + ".png");
    }
};

// All three channels must be below half, so full red (255, 0, 0) is not dark while (127, 0, 0) is.
bool elementsDark(const QColor& c) { return c.red() < 128 && c.green() < 128 && c.blue() < 128; }

}  // namespace

TEST_F(ElementsFromOutside, BrightnessReachesThePrintedFill) {
    const QString pdf = printed({QJsonObject{{"kind", "Rectangle"}, {"Left_MM", 10}, {"Top_MM", 10}, {"Width_MM", 40}, {"Height_MM", 20},
                                             {"FillRectangle", true}, {"FillColor", "#FF0000"}, {"BrightNess", 200}}},
                                "red");
    // At 72 dpi one pixel is one PDF point, so page positions serve as pixel positions without
    // scaling.
    const QImage page = rendered(pdf, 72);
    ASSERT_FALSE(page.isNull());
    // The middle of the box: 42.52 + 28.35 + 56.7 across, 42.52 + 28.35 + 28.35 down.
    EXPECT_EQ(page.pixelColor(128, 99), QColor(127, 0, 0));
}

TEST_F(ElementsFromOutside, NothingDarkBelowATickedCheckBox) {
    const QString pdf = printed({QJsonObject{{"kind", "Checkbox"}, {"Left_Pixel", 100}, {"Top_Pixel", 100}, {"Width_Pixel", 40},
                                             {"Height_Pixel", 20}, {"CheckLineThickness_Pixel", 2}}},
                                "checkbox");
    const QImage page = rendered(pdf, 72);
    ASSERT_FALSE(page.isNull());
    // The box spans x 142.52 .. 182.52 and y 142.52 .. 162.52 on the page.
    int darkInside = 0;
    // The window is 39 by 17 pixels and stays more than a point inside the box's top and bottom
    // edges, so horizontal frame lines add nothing to the count.
    for (int x = 143; x < 182; ++x)
        for (int y = 144; y < 161; ++y) darkInside += elementsDark(page.pixelColor(x, y)) ? 1 : 0;
    // One dark column at each side would give at most 2 * 17 = 34, so the sides of a frame that
    // thin cannot pass for the cross.
    EXPECT_GT(darkInside, 40);   // the cross is there
    // The strip starts about 2.5 points under the box's lower edge at 162.52, clear of the frame's
    // blurred rim, and reaches past both sides. ASSERT stops at the first dark pixel instead of
    // reporting up to 2450 of them.
    for (int x = 130; x < 200; ++x)
        for (int y = 165; y < 200; ++y) ASSERT_FALSE(elementsDark(page.pixelColor(x, y))) << x << "," << y;
}

TEST_F(ElementsFromOutside, ADottedHundredPixelLineIsTwentyFiveBlobs) {
    const QString pdf = printed({QJsonObject{{"kind", "Line"}, {"Left_Pixel", 50}, {"Top_Pixel", 100}, {"Length_Pixel", 100},
                                             {"Thickness_Pixel", 2}, {"Straight", "horizontal"}, {"LineStyle", 2}}},
                                "dots");
    // Four pixels to the point make each dot and each gap 8 pixels wide, enough to keep neighbours
    // apart after smoothing.
    const QImage page = rendered(pdf, 288);
    ASSERT_FALSE(page.isNull());
    // The dots hang below the line's row: their middle lies one element pixel down.
    const int y = int((42.52 + 100 + 1) * 4);
    int blobs = 0;
    bool inBlob = false;
    // Counts the changes from light to dark along one row. The scan covers the full page width, so
    // a dark mark outside the line would raise the count too. Dots 2 wide at a distance of 4 give
    // 100 / 4 = 25.
    for (int x = 0; x < page.width(); ++x) {
        const bool dark = elementsDark(page.pixelColor(x, y));
        if (dark && !inBlob) ++blobs;
        inBlob = dark;
    }
    EXPECT_EQ(blobs, 25);
}

TEST_F(ElementsFromOutside, LeftAlignedTextStartsAtItsPlace) {
    const QString pdf = printed({QJsonObject{{"kind", "Rectangle"}, {"Left_MM", 10}, {"Top_MM", 10}, {"Width_MM", 80}, {"Height_MM", 10},
                                             {"Text", "Sphinx"}, {"TextAlign", "left"}, {"BorderThickness_Pixel", 0},
                                             {"Font", QJsonObject{{"FontName", "Helvetica"}, {"FontSize", 10}}}}},
                                "text");
    // The closing "-" sends the result to standard output; -bbox lists each word with its box in
    // points.
    const ReportToolRun r = runReportTool("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_EQ(r.exitCode, 0);
    // The raw string needs its own delimiter because the pattern itself contains a bracket
    // followed by a quote, which would end a plain one.
    const QRegularExpression word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">Sphinx</word>)re");
    const auto m = word.match(QString::fromUtf8(r.out));
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    // The border of 42.52 plus 10 mm, which is 28.35 points, gives 70.87.
    EXPECT_NEAR(m.captured(1).toDouble(), 70.9, 1);
    // The printed width, xMax less xMin, must agree with what the layout code measures, or centred
    // and right-aligned text would land in the wrong place.
    EXPECT_NEAR(m.captured(3).toDouble() - m.captured(1).toDouble(), ReportUnits::StringWidthWithoutDPI("Sphinx", [] {
        // Static, so the returned pointer outlives the lambda. The size is left at its default, so
        // the comparison needs that default to match the 10 given to the element.
        static ReportFont f;
        f.FontName = "Helvetica";
        return &f;
    }(), false), 0.5);
}

TEST(ElementsFontconfig, HelveticaMeasuresAlikeWithOnlyTheInstalledFamilies) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    // The tool is a separate target, so a build without it skips the test.
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    const QString conf = dir.filePath("fonts.conf");
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only these three folders are listed, so no other font of the machine can be picked. The
    // cache lies in the temporary folder, which keeps this run apart from the machine's own cache.
    f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
            "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" + dir.filePath("cache").toUtf8() + "</cachedir>\n</fontconfig>\n");
    // Closed before the tool starts, since text still in the buffer would be missing from the
    // configuration it reads.
    f.close();
    // The two environments differ in FONTCONFIG_FILE alone, so a difference in the output can only
    // come from the font set. Each measurement is a process of its own, so each reads its
    // configuration afresh.
    QProcessEnvironment only = QProcessEnvironment::systemEnvironment();
    only.insert("FONTCONFIG_FILE", conf);
    only.insert("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment machine = QProcessEnvironment::systemEnvironment();
    machine.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* family : {"Helvetica", "Times", "Courier", "Verdana", "Arial"}) {
        const QStringList args{"measure", family, "10", "Sphinx of black quartz, judge my vow"};
        const ReportToolRun a = runReportTool(cli, args, machine);
        const ReportToolRun b = runReportTool(cli, args, only);
        ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
        ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
        EXPECT_EQ(a.out, b.out) << family;
        // Two empty outputs would compare equal, so the match counts only if something was
        // printed.
        EXPECT_FALSE(a.out.trimmed().isEmpty());
    }
}
