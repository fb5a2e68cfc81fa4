// Text elements printed to PDF through Qt's printer and read back from outside (qpdf,
// pdftotext), and their layout under a fontconfig that knows only the installed families.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/tools/reportcli/RenderPage.h"

namespace {

class TextElementsFromOutside : public PrintGlobalsTest {
protected:
    QTemporaryDir mDir;

    // The words of the printed page with their boxes (pdftotext -bbox).
    struct Word {
        QString text;
        double xMin, yMin, xMax;
    };
    // Failures here are EXPECTs, because ASSERT cannot be used in a function that returns a value.
    // The caller therefore has to check for an empty result before it indexes the words.
    std::vector<Word> printedWords(const QJsonArray& elements) {
        const RenderPage::Page page = RenderPage::build(QJsonObject{{"elements", elements}});
        EXPECT_TRUE(page.errors.isEmpty());
        const QString pdf = mDir.filePath("text.pdf");
        QString error;
        EXPECT_TRUE(RenderPage::writePdf(page, pdf, 288, &error)) << error.toStdString();
        // qpdf exits with 0 only when it finds neither errors nor warnings, so a warning fails the
        // test too.
        const ReportToolRun check = runReportTool("qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const ReportToolRun r = runReportTool("pdftotext", {"-bbox", pdf, "-"});
        EXPECT_EQ(r.exitCode, 0);
        // The text is taken as it stands in the markup: an ampersand would come back as its
        // entity, so expected words should do without such characters.
        static const QRegularExpression word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
        std::vector<Word> words;
        for (auto it = word.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
        }
        return words;
    }
};

QJsonObject textOutsideHelvetica(int size) { return QJsonObject{{"FontName", "Helvetica"}, {"FontSize", size}}; }

}  // namespace

TEST_F(TextElementsFromOutside, TextStandsAtItsPlaceAndJustifiedLinesEndAtTheEdge) {
    const auto words = printedWords(
        {QJsonObject{{"kind", "Text"}, {"Left_MM", 10}, {"Top_MM", 10}, {"Text", "Sphinx"}, {"Font", textOutsideHelvetica(10)}},
         QJsonObject{{"kind", "Text"}, {"Left_MM", 10}, {"Top_MM", 30}, {"Width_MM", 60}, {"WrapLines", true},
                     {"Align", "justify"}, {"Font", textOutsideHelvetica(10)},
                     {"Text", "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                              "fifteen sixteen seventeen"}}});
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "Sphinx");
    // 25 mm from the page's edge, the 10 of Left_MM and the 15 also added for the right edge
    // below: 25 / 25.4 * 72 = 70.87 points.
    EXPECT_NEAR(words[0].xMin, 70.9, 1);

    // The last word of each justified line: the greatest xMax of the line's row.
    std::map<int, double> rowEnds;
    // Starts at 1 to leave out "Sphinx", which would otherwise count as a row.
    for (size_t i = 1; i < words.size(); ++i) {
        // Rounding gives the words of one line the same key, and the map's order then runs down
        // the page.
        const int row = int(std::lround(words[i].yMin));
        rowEnds[row] = std::max(rowEnds[row], words[i].xMax);
    }
    // Must hold before the iterator is moved through three rows.
    ASSERT_EQ(rowEnds.size(), 3u);
    const double right = ReportUnits::MMToPixel(10 + 15 + 60);
    auto row = rowEnds.begin();
    EXPECT_NEAR(row->second, right, 0.5);
    ++row;
    EXPECT_NEAR(row->second, right, 0.5);
    ++row;
    EXPECT_LT(row->second, right - 5);  // the last line is not justified
}

// The layout (cuts, shrinking, wraps, justified words) comes out the same when fontconfig
// knows only the Liberation and DejaVu folders: the report fonts are pinned to them.
TEST(TextElementsFontconfig, LayoutAlikeWithOnlyTheInstalledFamilies) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli))
        GTEST_SKIP() << "reportcli not built";
    QTemporaryDir dir;
    const QString conf = dir.filePath("fonts.conf");
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // No system configuration is included, so its aliases and folders do not apply. The cache
    // folder lies in the temporary directory, which keeps the machine's font cache out of the run.
    f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
            "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" +
            dir.filePath("cache").toUtf8() + "</cachedir>\n</fontconfig>\n");
    // Closing writes the buffered text out before another process reads the file.
    f.close();
    QJsonArray elements;
    double top = 10;
    for (const char* family : {"Helvetica", "Times", "Courier", "Verdana"}) {
        const QJsonObject font{{"FontName", family}, {"FontSize", 10}};
        // Each family gets three elements: a wrapped justified text, a line too long for its box,
        // and one that may shrink down to 6 points.
        elements.append(QJsonObject{{"kind", "Text"}, {"Left_MM", 10}, {"Top_MM", top}, {"Width_MM", 50}, {"WrapLines", true},
                                    {"Align", "justify"}, {"Font", font},
                                    {"Text", "Sphinx of black quartz, judge my vow; pack my box with five dozen jugs"}});
        elements.append(QJsonObject{{"kind", "Text"}, {"Left_MM", 70}, {"Top_MM", top}, {"Width_MM", 25}, {"Font", font},
                                    {"Text", "A cell much too long for its box"}});
        elements.append(QJsonObject{{"kind", "Text"}, {"Left_MM", 100}, {"Top_MM", top}, {"Width_MM", 25}, {"Font_AutoSize", 6},
                                    {"Font", font}, {"Text", "Shrunk until it fits"}});
        top += 30;
    }
    const QString page = dir.filePath("page.json");
    QFile p(page);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(QJsonDocument(QJsonObject{{"elements", elements}}).toJson());
    p.close();

    // The layouts run in separate processes because fontconfig reads FONTCONFIG_FILE when it loads
    // its configuration. Both use the offscreen platform, so that variable is the only difference
    // set between them.
    QProcessEnvironment only = QProcessEnvironment::systemEnvironment();
    only.insert("FONTCONFIG_FILE", conf);
    only.insert("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment machine = QProcessEnvironment::systemEnvironment();
    machine.insert("QT_QPA_PLATFORM", "offscreen");
    const QString machineDump = dir.filePath("machine.txt");
    const QString onlyDump = dir.filePath("only.txt");
    ASSERT_EQ(runReportTool(cli, {"render", page, machineDump}, machine).exitCode, 0);
    ASSERT_EQ(runReportTool(cli, {"render", page, onlyDump}, only).exitCode, 0);
    const QByteArray a = readBytes(machineDump);
    // Four families with three elements make 12 texts; more than 12 calls show that some wrapped
    // into several lines, and that the comparison below is not between two empty dumps.
    EXPECT_GT(a.count("onText"), 12);
    EXPECT_EQ(a, readBytes(onlyDump));
}
