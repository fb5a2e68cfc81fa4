// reportcli query from outside, in fonts the PDF cannot embed as they are: every cell the
// preview shows comes back from the PDF (pdftotext), drawn by the nearest face that can be
// embedded, and what no such face has is counted as boxes with the reason on standard error.
// The faces are the ones installed (a Type 1 font, a font of colour pictures); a test whose
// face is not installed says so and is skipped.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "TableReportSupport.h"
#include "tests/support/SqliteTool.h"

namespace {

QString fontsCli() { return QCoreApplication::applicationDirPath() + "/tools/reportcli"; }

// The file of a family as fontconfig has it, empty when it is not installed.
QString fontsFileOf(const QString& family) {
    const QByteArray out = runReportTool("fc-match", {"-f", "%{file}", family + ":fontformat=TrueType"}).out;
    return runReportTool("fc-list", {":family=" + family}).out.isEmpty() ? QString() : QString::fromUtf8(out);
}

bool fontsToolsThere() {
    for (const char* tool : {"pdftotext", "pdffonts", "fc-list"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
    return QFile::exists(fontsCli());
}

// The families fontconfig lists for the pattern, one a line, each by its first name.
QStringList fontsInstalled(const QString& pattern, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QStringList families;
    for (const QByteArray& line : runReportTool("fc-list", {pattern, "family"}, env).out.split('\n'))
        if (!line.trimmed().isEmpty()) families << QString::fromUtf8(line.split(',').first().trimmed());
    families.removeDuplicates();
    families.sort();
    return families;
}

// The cells of the table: one row a script, and a German row whose capital sharp s takes
// the line past Windows-1252.
const QStringList kFontsCells = {"Hello world", "Straße Grüße Maß ẞ groß", "Καλημέρα κόσμε", "Привет мир", "Ünïcödé 42"};

// A fontconfig of the test's own: the machine's, with files matching the globs left out.
QString fontsConfigWithout(const TestSupport::TempDir& dir, const QStringList& rejected) {
    QByteArray globs;
    for (const QString& glob : rejected) globs += "<glob>" + glob.toUtf8() + "</glob>";
    const QString path = dir.file("fonts.conf");
    writeBytes(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                     "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                     "  <selectfont><rejectfont>" + globs + "</rejectfont></selectfont>\n"
                     "  <cachedir>" + dir.file("fccache").toUtf8() + "</cachedir>\n</fontconfig>\n");
    return path;
}

// A fontconfig of the test's own that knows only the fonts in these folders.
QString fontsConfigOf(const TestSupport::TempDir& dir, const QStringList& folders) {
    QByteArray dirs;
    for (const QString& folder : folders) dirs += "  <dir>" + folder.toUtf8() + "</dir>\n";
    const QString path = dir.file("only.conf");
    writeBytes(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n" + dirs +
                         "  <cachedir>" + dir.file("fccache").toUtf8() + "</cachedir>\n</fontconfig>\n");
    return path;
}

QString fontsWithoutBlanks(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

class ReportCliFontsTest : public TableReportTest {
protected:
    void SetUp() override {
        TableReportTest::SetUp();
        mEnv.insert("QT_QPA_PLATFORM", "offscreen");
        mDb = mDir.file("cells.db");
        QString rows;
        for (const QString& cell : kFontsCells) rows += (rows.isEmpty() ? "" : ", ") + QStringLiteral("('%1')").arg(cell);
        SqliteTool::run(mDb, "CREATE TABLE cells (text TEXT); INSERT INTO cells VALUES " + rows + ";");
    }

    // The query report of the cells in the family (none: the default font) as a PDF.
    ReportToolRun print(const QString& family, const QString& sql = QStringLiteral("SELECT text FROM cells")) {
        QStringList args{"query", mDb, sql, pdf()};
        if (!family.isEmpty()) args << "--font" << family << "11";
        QFile::remove(pdf());
        return runReportTool(fontsCli(), args, mEnv);
    }
    QString pdf() const { return mDir.file("cells.pdf"); }

    // Every cell comes back from the PDF, no character was lost to a box, and every font it
    // uses beside the standard ones is embedded.
    void expectEveryCellBack(const ReportToolRun& run, const QStringList& cells = kFontsCells) {
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Blanks apart: a cell wider than its column may be set in pieces.
        const QString text = fontsWithoutBlanks(pdfText(pdf()));
        for (const QString& cell : cells)
            EXPECT_TRUE(text.contains(fontsWithoutBlanks(cell))) << cell.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(run.err.contains("empty boxes")) << run.err.toStdString();
        for (const QByteArray& line : runReportTool("pdffonts", {pdf()}).out.split('\n').mid(2)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 4 || fields.first().startsWith("Helvetica")) continue;
            EXPECT_TRUE(line.contains(" yes yes yes ")) << "embedded as a subset with its characters: " << line.toStdString();
        }
    }

    QProcessEnvironment mEnv = QProcessEnvironment::systemEnvironment();
    QString mDb;
};

}  // namespace

TEST_F(ReportCliFontsTest, ATableInATrueTypeFaceGivesBackEveryCell) {
    if (!fontsToolsThere()) GTEST_SKIP() << "reportcli, poppler or fontconfig's tools missing";
    if (!fontsInstalled(":family=DejaVu Sans").contains("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    const ReportToolRun run = print("DejaVu Sans");
    expectEveryCellBack(run);
    EXPECT_FALSE(run.err.contains("replaced")) << "a face that embeds is its own: " << run.err.toStdString();
}

// A Type 1 face (the URW fonts Ghostscript brings) has no tables to embed: each character
// goes in from the nearest face that can be embedded.
TEST_F(ReportCliFontsTest, ATableInATypeOneFaceGivesBackEveryCell) {
    if (!fontsToolsThere()) GTEST_SKIP() << "reportcli, poppler or fontconfig's tools missing";
    QStringList faces = fontsInstalled(":fontformat=Type 1");
    faces.removeIf([](const QString& f) { return f.contains("Symbol") || f.contains("Dingbat") || f == "D050000L"; });
    if (faces.isEmpty()) GTEST_SKIP() << "no Type 1 font of letters is installed (fonts-urw-base35 brings some)";
    // Nimbus Sans, where it is there: what Arial comes to on a machine without Liberation.
    const QString face = faces.contains("Nimbus Sans") ? QStringLiteral("Nimbus Sans") : faces.first();
    SCOPED_TRACE(face.toStdString());
    const ReportToolRun run = print(face);
    expectEveryCellBack(run);
    EXPECT_TRUE(run.err.contains("Fonts that cannot be embedded were replaced in the PDF: " + face.toUtf8()))
        << run.err.toStdString();

    // The Type 1 face named by its foundry, as the print window lists it, is replaced by the
    // same family's face that can be embedded where one is installed (fontconfig knows the
    // family without Qt's foundry).
    if (face == "Nimbus Sans" && fontsInstalled(":fontformat=CFF").contains("Nimbus Sans")) {
        const ReportToolRun urw = print("Nimbus Sans [urw]");
        expectEveryCellBack(urw);
        EXPECT_TRUE(urw.err.contains("Nimbus Sans [urw] by Nimbus Sans.")) << urw.err.toStdString();
    }

    // Qt takes a Type 1 face of symbols for a script no font has, and draws its empty glyph:
    // those characters are told as without a glyph, not as lost to a face that cannot be embedded.
    if (fontsInstalled(":fontformat=Type 1").contains("Standard Symbols PS") &&
        runReportTool("fc-list", {":charset=0BA4"}).out.trimmed().isEmpty()) {
        SqliteTool::run(mDb, "INSERT INTO cells VALUES ('தமிழ்');");
        const ReportToolRun symbols = print("Standard Symbols PS [urw]");
        ASSERT_EQ(symbols.exitCode, 0) << symbols.err.toStdString();
        EXPECT_TRUE(symbols.err.contains("5 character(s) have no glyph in the installed fonts (Tamil)"))
            << symbols.err.toStdString();
        EXPECT_FALSE(symbols.err.contains("only in fonts that cannot be embedded")) << symbols.err.toStdString();
    }
}

// A machine without Liberation: Arial and Helvetica come to whatever fontconfig offers (the
// URW Type 1 fonts where they are installed), and the default print still gives back every
// cell of every script.
TEST_F(ReportCliFontsTest, WithoutLiberationTheDefaultPrintGivesBackEveryCell) {
    if (!fontsToolsThere()) GTEST_SKIP() << "reportcli, poppler or fontconfig's tools missing";
    mEnv.insert("FONTCONFIG_FILE", fontsConfigWithout(mDir, {"*/liberation*", "*/Liberation*"}));
    ASSERT_TRUE(fontsInstalled(":family=Liberation Sans", mEnv).isEmpty()) << "the test's fontconfig hides Liberation";
    expectEveryCellBack(print(QString()));
}

// A font of colour pictures only: each emoji goes in from an outline face that has it; one
// that no such face has is a box, counted, and the message says why (pictures only). Run
// once with the outline emoji face Symbola hidden and once, where it is installed, with it.
TEST_F(ReportCliFontsTest, ATableInAPictureOnlyFaceDrawsOrCountsItsEmoji) {
    if (!fontsToolsThere()) GTEST_SKIP() << "reportcli, poppler or fontconfig's tools missing";
    if (!fontsInstalled(":family=Noto Color Emoji").contains("Noto Color Emoji"))
        GTEST_SKIP() << "no font of colour pictures is installed (fonts-noto-color-emoji brings one)";
    const QString emoji = QString::fromUtf8("😀🎉👍🏽👨‍👩‍👧👩🏿‍💻🇩🇪🇯🇵");
    SqliteTool::run(mDb, "INSERT INTO cells VALUES ('" + emoji + "');");
    const bool symbola = fontsInstalled(":family=Symbola").contains("Symbola");

    mEnv.insert("FONTCONFIG_FILE", fontsConfigWithout(mDir, {"*/Symbola*", "*/symbola*"}));
    ReportToolRun run = print("Noto Color Emoji");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = pdfText(pdf());
    for (const QString& cell : kFontsCells) EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
    EXPECT_TRUE(run.err.contains("are only in fonts that cannot be embedded (Noto Color Emoji, pictures only)"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("have no glyph in the installed fonts")) << "the font is installed: " << run.err.toStdString();

    if (!symbola) GTEST_SKIP() << "no outline emoji font is installed (fonts-symbola brings one)";
    mEnv.remove("FONTCONFIG_FILE");
    run = print("Noto Color Emoji");
    expectEveryCellBack(run, kFontsCells + QStringList{emoji});
    EXPECT_TRUE(run.err.contains("Noto Color Emoji by Symbola")) << run.err.toStdString();
}

// Characters no installed font has are told by the tool as the window tells them: how many
// and in which scripts, on standard error; the run still succeeds.
TEST_F(ReportCliFontsTest, TheToolTellsTheCharactersWithoutAGlyphAndTheirScripts) {
    if (!fontsToolsThere()) GTEST_SKIP() << "reportcli, poppler or fontconfig's tools missing";
    // Only DejaVu: no font for Tamil or Khmer.
    const QString dejaVu = QFileInfo(fontsFileOf("DejaVu Sans")).absolutePath();
    if (dejaVu.isEmpty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    mEnv.insert("FONTCONFIG_FILE", fontsConfigOf(mDir, {dejaVu}));
    ASSERT_FALSE(fontsInstalled(":family=DejaVu Sans", mEnv).isEmpty());
    SqliteTool::run(mDb, "INSERT INTO cells VALUES ('தமிழ்'), ('ខ្មែរ');");
    const ReportToolRun run = print(QString());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("10 character(s) have no glyph in the installed fonts (Tamil, Khmer); they show as empty boxes."))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("pages: 1")) << run.out.toStdString();
}

// --font takes a named family and a size of whole points above nought: anything else is
// refused with the reason and nothing is written. A family that is not installed is said, with the family the report
// is printed in, which is the one the PDF holds; an installed family, or one the program
// serves by another (Arial by Liberation Sans), is said nothing of.
TEST_F(ReportCliFontsTest, TheToolRefusesABadFontSizeAndSaysAFamilyThatIsNotInstalled) {
    if (!fontsToolsThere()) GTEST_SKIP() << "reportcli, poppler or fontconfig's tools missing";
    if (!fontsInstalled(":family=DejaVu Sans").contains("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    const struct {
        const char* family;
        const char* size;
        int exitCode;
        const char* said;   // on standard error; nothing of the font when empty
    } cases[] = {
        {"DejaVu Sans", "abc", 2, "the font size must be a whole number of points from 8 to 24, not \"abc\""},
        {"DejaVu Sans", "0", 2, "the font size must be a whole number of points from 8 to 24, not \"0\""},
        {"DejaVu Sans", "-11", 2, "the font size must be a whole number of points from 8 to 24, not \"-11\""},
        {"DejaVu Sans", "", 2, "the font size must be a whole number of points from 8 to 24, not \"\""},
        {"DejaVu Sans", "10.5", 2, "the font size must be a whole number of points from 8 to 24, not \"10.5\""},
        // Sizes the print window does not offer; past a page's room the cells printed without text.
        {"DejaVu Sans", "7", 2, "the font size must be a whole number of points from 8 to 24, not \"7\""},
        {"DejaVu Sans", "25", 2, "the font size must be a whole number of points from 8 to 24, not \"25\""},
        {"DejaVu Sans", "2147483647", 2,
         "the font size must be a whole number of points from 8 to 24, not \"2147483647\""},
        {"DejaVu Sans", "8", 0, ""},
        {"DejaVu Sans", "24", 0, ""},
        {"", "11", 2, "the font family must be named"},
        {"DejaVu Sans", "11", 0, ""},
        {"Arial", "11", 0, ""},
        {"No Such Family", "11", 0, "the font family \"No Such Family\" is not installed; the report is printed in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " / " + c.size);
        QFile::remove(pdf());
        const ReportToolRun run = runReportTool(
            fontsCli(), {"query", mDb, "SELECT text FROM cells", pdf(), "--font", c.family, c.size}, mEnv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(pdf()));
            continue;
        }
        expectEveryCellBack(run);
        if (*c.said == 0) {
            EXPECT_FALSE(run.err.contains("font family")) << run.err.toStdString();
            continue;
        }
        const qsizetype at = run.err.indexOf(c.said);
        ASSERT_GE(at, 0) << run.err.toStdString();
        // Qt names a family that several foundries make "Family [foundry]".
        const QByteArray used = run.err.mid(at + qsizetype(strlen(c.said))).split('\n').first().split('[').first().trimmed();
        ASSERT_FALSE(used.isEmpty());
        // The PDF's fonts are named without blanks, after a subset's tag ("ABCDEF+DejaVuSans").
        const QByteArray fonts = runReportTool("pdffonts", {pdf()}).out;
        EXPECT_TRUE(fonts.contains("+" + QByteArray(used).replace(" ", ""))) << used.toStdString() << "\n" << fonts.toStdString();
    }
}
