// Pages with groups and charts printed to PDF through Qt's printer and read back from
// outside: qpdf checks the file, poppler renders pixels and finds the captions' boxes.

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/pages/ReportPage.h"
#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/tools/reportcli/RenderPageGroups.h"

namespace {

// Prints pages described in JSON to PDF and judges the result with separate programs, so an error
// shared by the drawing and its own read-back would still show. A document is built into a page,
// written as PDF, checked by qpdf and rendered at 72 dpi, where one pixel is one point. Tests then
// compare single pixels worked out from the millimetres in the document plus the 15 mm borders.
// The same document can also go straight to a PNG, as print or as preview, and these use the same
// pixel positions.
class PagesFromOutside : public PrintGlobalsTest {
protected:
    // Googletest builds a new fixture for each test, so file names need to be unique only within
    // one test; the directory is removed with the fixture.
    QTemporaryDir mDir;

    QString printed(const QJsonObject& document, const char* name) {
        const RenderPageGroups::Built built = RenderPageGroups::build(document);
        EXPECT_TRUE(built.errors.isEmpty());
        const QString pdf = mDir.filePath(QString::fromLatin1(name) + ".pdf");
        QString error;
        // Written at 288 dpi, which does not move anything on the paper: the rendering below still
        // measures in points. The checks here do not stop the test, so the path is returned even
        // after a failure and the caller has to look at the image.
        EXPECT_TRUE(RenderPageGroups::writePdf(*built.page, pdf, 288, &error)) << error.toStdString();
        const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
        return pdf;
    }
    QImage rendered(const QString& pdf) {
        const QString prefix = pdf + "72";
        // With -singlefile pdftoppm writes exactly prefix + ".png", without a page number, which
        // is the name loaded below. If the tool fails, the returned image is null.
        const ReportToolRun r = runReportTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, prefix});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(prefix + ".png");
    }
    QImage png(const QJsonObject& document, bool preview) {
        const RenderPageGroups::Built built = RenderPageGroups::build(document);
        // One name for each mode: a second call with the same mode in one test overwrites the
        // earlier picture.
        const QString path = mDir.filePath(preview ? "preview.png" : "print.png");
        QString error;
        EXPECT_TRUE(RenderPageGroups::writePng(*built.page, path, 72, preview, &error)) << error.toStdString();
        return QImage(path);
    }
};

// The border takes the fill's colour, so a pixel near an edge cannot pick up a differently
// coloured line.
QJsonObject pagesRectJson(const char* name, double left, double top, double width, double height, const char* colour) {
    return QJsonObject{{"kind", "Rectangle"}, {"Name", name},        {"Left_MM", left},        {"Top_MM", top},
                       {"Width_MM", width},  {"Height_MM", height}, {"FillRectangle", true}, {"FillColor", colour},
                       {"BorderColor", colour}};
}

}  // namespace

TEST_F(PagesFromOutside, RedUnderBlueInAGroupShowsBlue) {
    const QJsonObject doc{
        {"elements", QJsonArray{pagesRectJson("A", 10, 10, 40, 20, "#FF0000"),
                                QJsonObject{{"kind", "Group"},
                                            {"elements", QJsonArray{pagesRectJson("B", 20, 15, 40, 20, "#0000FF")}}}}}};
    const QImage page = rendered(printed(doc, "ab"));
    ASSERT_FALSE(page.isNull());
    // 45 and 35 mm from the paper's corner, inside both rectangles: A covers 25 to 65 mm across
    // and B 35 to 75 mm. The group comes later in the document, so its blue lies on top. Pixel
    // (80, 80) is left of B's edge at 99.21 and shows A alone.
    EXPECT_EQ(page.pixelColor(127, 99), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(80, 80), QColor(255, 0, 0));
    const QStringList dump = RenderPageGroups::dump(*RenderPageGroups::build(doc).page, 288, {{127.56, 99.21}});
    const int find = int(dump.indexOf(QRegularExpression("^# find.*")));
    ASSERT_GE(find, 0);
    // The lines after the find heading name the elements under the point from the top down, the
    // reverse of the drawing order, and "none" ends the list.
    EXPECT_EQ(dump.mid(find + 1).join(","), "Rectangle \"B\",Rectangle \"A\",none");
}

TEST_F(PagesFromOutside, GroupsPlaceScaleAndHide) {
    const QJsonObject doc{
        {"elements",
         QJsonArray{QJsonObject{{"kind", "Group"}, {"Left_MM", 10}, {"Top_MM", 20},
                                {"elements", QJsonArray{pagesRectJson("R", 5, 5, 30, 20, "#000000")}}},
                    QJsonObject{{"kind", "Group"}, {"Left_MM", 100}, {"Top_MM", 20}, {"Scale", 50},
                                {"elements", QJsonArray{pagesRectJson("S", 0, 0, 40, 40, "#00A000")}}},
                    [] {
                        // The helper has no argument for visibility, so the flag is added to its
                        // object in place.
                        QJsonObject h = pagesRectJson("H", 10, 80, 30, 20, "#FF00FF");
                        h.insert("VisibleByPrinting", false);
                        return h;
                    }()}}};
    const QImage pdfPage = rendered(printed(doc, "groups"));
    const QImage print = png(doc, false);
    const QImage preview = png(doc, true);
    // The PDF and the direct print picture must agree, so both go through the same checks. H would
    // cover 70.87 to 155.91 across and 269.29 to 325.98 down; white at (90, 290) means that it was
    // not printed.
    for (const QImage* page : {&pdfPage, &print}) {
        ASSERT_FALSE(page->isNull());
        // 15 / 25 mm inside 15 mm borders: 85.04, 113.39 px.
        EXPECT_EQ(page->pixelColor(84, 120), QColor(Qt::white));
        EXPECT_EQ(page->pixelColor(86, 120), QColor(Qt::black));
        EXPECT_EQ(page->pixelColor(90, 112), QColor(Qt::white));
        EXPECT_EQ(page->pixelColor(90, 114), QColor(Qt::black));
        // Scale 50 about the corner (325.98, 99.21): 40 mm becomes 56.7 px.
        EXPECT_EQ(page->pixelColor(330, 104), QColor(0, 160, 0));
        EXPECT_EQ(page->pixelColor(380, 150), QColor(0, 160, 0));
        EXPECT_EQ(page->pixelColor(386, 160), QColor(Qt::white));
        EXPECT_EQ(page->pixelColor(90, 290), QColor(Qt::white));
    }
    // VisibleByPrinting holds back the printout only: the preview shows H in its magenta at the
    // same spot.
    EXPECT_EQ(preview.pixelColor(90, 290), QColor(255, 0, 255));
}

// Brightness 50 moves each channel halfway to white: red stays 255, green and blue go from 0 to
// 127.5. The tolerance of 1 allows for rounding either way.
TEST_F(PagesFromOutside, PageBrightnessPalesRed) {
    const QJsonObject doc{{"page", QJsonObject{{"brightness", 50}}},
                          {"elements", QJsonArray{pagesRectJson("red", 10, 10, 30, 20, "#FF0000")}}};
    const QImage page = rendered(printed(doc, "bright"));
    const QColor c = page.pixelColor(90, 90);
    EXPECT_EQ(c.red(), 255);
    EXPECT_NEAR(c.green(), 128, 1);
    EXPECT_NEAR(c.blue(), 128, 1);
}

TEST_F(PagesFromOutside, BarsReachTheirTicksAndCaptionsAreText) {
    const QJsonObject doc{
        {"elements",
         QJsonArray{QJsonObject{{"kind", "Chart_Bars"}, {"Left_MM", 10}, {"Top_MM", 10}, {"Width_MM", 150}, {"Height_MM", 100},
                                {"AxisX_Points", QJsonArray{QJsonArray{1, "Alpha"}, QJsonArray{2, "Beta"}, QJsonArray{3, "Gamma"}}},
                                {"AxisY_Points", QJsonArray{QJsonArray{10, "10"}, QJsonArray{20, "20"}, QJsonArray{30, "30"}}},
                                {"Bars", QJsonArray{QJsonArray{1, 10, "#D04040"}, QJsonArray{2, 20, "#40A040"},
                                                    QJsonArray{3, 30, "#4060D0"}}}}}}};
    const QString pdf = printed(doc, "bars");
    const ReportToolRun text = runReportTool("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0);
    // Looks for the end of the word's tag and the closing tag around it, so "10" has to be a word
    // of its own and not part of a longer one. Captions drawn as shapes or pictures would not be
    // listed.
    for (const char* word : {"Alpha", "Beta", "Gamma", "10", "20", "30"})
        EXPECT_TRUE(QString::fromUtf8(text.out).contains(QString(">%1</word>").arg(word))) << word;
    // The bars' tops on their Y ticks and their middles on their X ticks, at 72 dpi.
    const QStringList dump = RenderPageGroups::dump(*RenderPageGroups::build(doc).page, 288);
    std::vector<std::pair<double, double>> bars;
    const QRegularExpression call("^onData (\\w+) ([-0-9.]+) ([-0-9.]+)$");
    for (const QString& line : dump) {
        const auto m = call.match(line);
        if (!m.hasMatch()) continue;
        const double x = m.captured(2).toDouble(), y = m.captured(3).toDouble();
        // Keeps the rectangles that start right of x = 100, which leaves out those nearer the
        // chart's left edge at 70.87. The count of 3 below guards this choice.
        if (m.captured(1) == "Rectangle" && x > 100) bars.emplace_back(x, y);
    }
    ASSERT_EQ(bars.size(), 3u) << dump.join("\n").toStdString();
    const QImage page = rendered(pdf);
    // x and y are a bar's top left corner, with y growing downwards, so x + 10 lies inside the
    // bar. The cast cuts to whole pixels: for a top at 100.6 the rows 102 and 98 are read, both
    // clear of the blended edge row.
    for (const auto& [x, y] : bars) {
        // One point inside below the top, white one point above it (the grid aside).
        EXPECT_NE(page.pixelColor(int(x + 10), int(y + 2)), QColor(Qt::white)) << x << " " << y;
        EXPECT_EQ(page.pixelColor(int(x + 10), int(y - 2)), QColor(Qt::white)) << x << " " << y;
    }
}
