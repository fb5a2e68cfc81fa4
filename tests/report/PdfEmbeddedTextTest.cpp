// Text beyond Windows-1252 in the PDF writer and the PDF export: every line is written with
// embedded subset fonts (the fonts Qt draws it with, fallback fonts included) and comes back
// whole from pdftotext, Arabic in its logical order and CJK included; qpdf finds the files
// sound and pdffonts finds every font embedded and subset. The font chosen for a text and an
// underline reach the PDF as the preview shows them.

#include <QBuffer>
#include <QFile>
#include <QGlyphRun>
#include <QTextLayout>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PdfExportSupport.h"
#include "report/elements/ReportFont.h"
#include "report/elements/RectangleElement.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdf/PDFShapedText.h"
#include "report/pdf/PdfSyntax.h"

namespace {

bool pdfToolsThere() {
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
    return true;
}

// One line of each script, each with at least one character Windows-1252 lacks.
struct ScriptLine {
    const char* what;
    QString text;
};
std::vector<ScriptLine> scriptLines() {
    return {
        {"Latin accents", QString::fromUtf8("Grüße aus Köln, ça va – Łódź, Ærø, Ševčík")},
        {"Greek", QString::fromUtf8("Καλημέρα κόσμε, ΑΒΓΔ αβγδ")},
        {"Cyrillic", QString::fromUtf8("Привет, мир! Съешь же ещё")},
        // Joined letters, a lam-alef ligature in السلام and a final form.
        {"Arabic", QString::fromUtf8("السلام عليكم")},
        {"CJK", QString::fromUtf8("中文测试 数据库表 日本語")},
        {"Latin and Arabic", QString::fromUtf8("Grüße مرحبا Köln")},
    };
}

// The emoji when an installed font draws it.
const QString kEmoji = QString::fromUtf8("Smile \xF0\x9F\x98\x80");

bool someFontHasEmoji() {
    QFont font("Arial");
    font.setPixelSize(12);
    QTextLayout layout(kEmoji, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : line.glyphRuns())
        for (quint32 g : run.glyphIndexes())
            if (g == 0) return false;
    return true;
}

// The lines pdftotext reads, trimmed, empty ones left out, in both its readings: the layout
// reading (lines as seen, right-to-left lines turned back to their logical order) and the raw
// one (the order written). The layout reading puts a run of the other direction between
// marks of its own and moves the blank beside the run inside them; the raw one leaves a
// line that is right-to-left only as seen. A line counts as given back when either reading
// holds it exactly, the marks taken away.
QStringList pdfLines(const QString& path) {
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    QStringList lines;
    for (const char* mode : {"-layout", "-raw"}) {
        const ReportToolRun r = runReportTool("pdftotext", {mode, "-enc", "UTF-8", path, "-"});
        for (QString line : QString::fromUtf8(r.out).split(u'\n')) {
            line.remove(marks);
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
        }
    }
    return lines;
}

struct PdfFontRow {
    QString name, type;
    bool embedded = false, subset = false;
};
// pdffonts' table: name, type, encoding, emb, sub, uni, object, generation.
std::vector<PdfFontRow> pdfFonts(const QString& path) {
    const ReportToolRun r = runReportTool("pdffonts", {path});
    std::vector<PdfFontRow> rows;
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
    for (const QString& line : lines) {
        const QStringList f = line.simplified().split(u' ');
        if (f.size() < 7) continue;
        // Read from the right: the type may hold blanks ("CID TrueType").
        PdfFontRow row;
        row.name = f.first();
        row.embedded = f.at(f.size() - 5) == "yes";
        row.subset = f.at(f.size() - 4) == "yes";
        row.type = f.mid(1, f.size() - 7).join(u' ');
        rows.push_back(row);
    }
    return rows;
}

// Every font embedded and subset, its name under a six-letter tag.
void expectAllFontsEmbeddedSubsets(const QString& path) {
    const std::vector<PdfFontRow> fonts = pdfFonts(path);
    EXPECT_FALSE(fonts.empty());
    static const QRegularExpression tagged("^[A-Z]{6}\\+\\S+$");
    for (const PdfFontRow& f : fonts) {
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
        EXPECT_TRUE(f.subset) << f.name.toStdString();
        EXPECT_TRUE(tagged.match(f.name).hasMatch()) << f.name.toStdString();
        EXPECT_TRUE(f.type.startsWith("CID")) << f.type.toStdString();
    }
}

void expectSound(const QString& path) {
    const ReportToolRun check = runReportTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
}

}  // namespace

TEST(PdfEmbeddedText, EveryScriptComesBackFromEmbeddedSubsetFonts) {
    if (!pdfToolsThere()) GTEST_SKIP() << "qpdf or poppler missing";
    QTemporaryDir dir;
    for (const bool compress : {true, false}) {
        const QString path = dir.filePath(compress ? "packed.pdf" : "plain.pdf");
        PdfFile doc(595, 842);
        doc.TextFont = "Arial";
        doc.TextSize = 12;
        float y = 60;
        for (const ScriptLine& line : scriptLines()) {
            doc.drawString(line.text, 40, y);
            y += 24;
        }
        doc.TextFont = "Times";
        doc.Bold = true;
        doc.drawString(QString::fromUtf8("Bold Times – Ελληνικά"), 40, y);
        EXPECT_EQ(doc.MissingCharacters(), 0);
        ASSERT_TRUE(doc.Save(FolderItem::fromNative(path), compress, false, false));
        expectSound(path);
        expectAllFontsEmbeddedSubsets(path);
        const QStringList lines = pdfLines(path);
        for (const ScriptLine& line : scriptLines())
            EXPECT_TRUE(lines.contains(line.text)) << line.what << "\n" << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8("Bold Times – Ελληνικά"))) << lines.join('\n').toStdString();
        const QByteArray bytes = readBytes(path);
        EXPECT_TRUE(bytes.contains("/Encoding /Identity-H"));
        EXPECT_TRUE(bytes.contains("/ToUnicode "));
        EXPECT_TRUE(bytes.contains("/CIDToGIDMap /Identity"));
        EXPECT_EQ(bytes.count("/Subtype /Type0"), bytes.count("\r\n/W ["));
    }
}

TEST(PdfEmbeddedText, AnEmojiComesBackOrIsCountedAsMissing) {
    if (!pdfToolsThere()) GTEST_SKIP() << "qpdf or poppler missing";
    QTemporaryDir dir;
    const QString path = dir.filePath("emoji.pdf");
    PdfFile doc(595, 842);
    doc.TextFont = "Arial";
    doc.TextSize = 12;
    doc.drawString(kEmoji, 40, 60);
    ASSERT_TRUE(doc.Save(FolderItem::fromNative(path), true, false, false));
    expectSound(path);
    if (someFontHasEmoji()) {
        EXPECT_EQ(doc.MissingCharacters(), 0);
        expectAllFontsEmbeddedSubsets(path);
        EXPECT_TRUE(pdfLines(path).contains(kEmoji)) << pdfLines(path).join('\n').toStdString();
    } else {
        // No font draws it: it is drawn as the preview draws it and counted, never dropped silently.
        EXPECT_EQ(doc.MissingCharacters(), 1);
    }
}

// Clusters whose glyphs are not one per character, in the order written: a vowel sign drawn
// before its consonant, conjuncts, a glyph first met inside another cluster (Thai ว inside
// วั), a combining sequence after its base letter was met alone, a script no installed font
// covers, and a line Qt sets whole. Each comes back exactly in both readings of pdftotext.
TEST(PdfEmbeddedText, ClustersWhoseGlyphsAreNotTheirCharactersComeBackExactly) {
    if (!pdfToolsThere()) GTEST_SKIP() << "qpdf or poppler missing";
    const struct {
        const char* what;
        QString text;
        qint64 missing;
    } cases[] = {
        {"Devanagari", QString::fromUtf8("नमस्ते दुनिया हिन्दी"), 0},
        {"Thai", QString::fromUtf8("สวัสดี ชาวโลก"), 0},
        {"combining sequence", QString::fromUtf8("cafe café résumé"), 0},
        {"no font for Tamil", QString::fromUtf8("தமிழ் x"), 5},
        {"set by Qt whole", QString::fromUtf8("‪नमस्ते‬ दुनिया"), 0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath("clusters.pdf");
        PdfFile doc(595, 842);
        doc.TextFont = "Arial";
        doc.TextSize = 12;
        doc.drawString(c.text, 40, 60);
        EXPECT_EQ(doc.MissingCharacters(), c.missing) << c.what;
        ASSERT_TRUE(doc.Save(FolderItem::fromNative(path), true, false, false));
        expectSound(path);
        for (const PdfFontRow& f : pdfFonts(path)) EXPECT_TRUE(f.embedded && f.subset) << c.what;
        static const QRegularExpression marks(QStringLiteral("[\u202A-\u202E]"));
        const QString text = QString(c.text).remove(marks);
        for (const char* mode : {"-layout", "-raw"}) {
            const ReportToolRun r = runReportTool("pdftotext", {mode, "-enc", "UTF-8", path, "-"});
            EXPECT_EQ(QString::fromUtf8(r.out).remove(marks).trimmed(), text) << c.what << " " << mode;
        }
    }
}

TEST(PdfEmbeddedText, ACharacterNoFontHasIsCounted) {
    PdfFile doc(595, 842);
    doc.TextFont = "Arial";
    doc.TextSize = 12;
    // A private-use character of plane 16: no font of the set-up has it.
    doc.drawString(QString::fromUtf8("ok ") + QString::fromUcs4(U"\U0010FFFD"), 40, 60);
    EXPECT_EQ(doc.MissingCharacters(), 1);
}

// A font a reader is given no program for must be one of the fourteen standard fonts: the
// families the writer takes as standard go under the standard name whose metrics they have,
// with their widths, in every style.
TEST(PdfEmbeddedText, LatinLinesInStandardFamiliesNameStandardFontsWithWidths) {
    if (!pdfToolsThere()) GTEST_SKIP() << "qpdf or poppler missing";
    static const QStringList standard = {
        "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
        "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique",
        "Courier-BoldOblique", "Symbol", "ZapfDingbats"};
    QTemporaryDir dir;
    const QString path = dir.filePath("standard.pdf");
    PdfFile doc(595, 842);
    doc.TextSize = 11;
    float y = 40;
    QStringList lines;
    for (const char* family : {"Arial", "Helvetica", "Times", "Courier"}) {
        for (int style = 0; style < 4; ++style) {
            doc.TextFont = family;
            doc.Bold = style & 1;
            doc.Italic = style & 2;
            lines << QString::fromUtf8("%1 %2 Grüße € 1").arg(family).arg(style);
            doc.drawString(lines.back(), 40, y);
            y += 16;
        }
    }
    ASSERT_TRUE(doc.Save(FolderItem::fromNative(path), true, false, false));
    expectSound(path);
    const std::vector<PdfFontRow> fonts = pdfFonts(path);
    EXPECT_EQ(fonts.size(), 12u);
    for (const PdfFontRow& f : fonts) {
        EXPECT_FALSE(f.embedded) << f.name.toStdString();
        EXPECT_TRUE(standard.contains(f.name)) << f.name.toStdString();
        EXPECT_EQ(f.type, "Type 1") << f.name.toStdString();
    }
    EXPECT_EQ(readBytes(path).count("/Widths ["), 12);
    const QStringList read = pdfLines(path);
    for (const QString& line : lines) EXPECT_TRUE(read.contains(line)) << line.toStdString();
}

TEST(PdfEmbeddedText, WindowsAnsiLinesKeepTheStandardFont) {
    PdfFile doc(595, 842);
    doc.TextFont = "Arial";
    doc.TextSize = 10;
    doc.drawString(QString::fromUtf8("Grüße € 1"), 40, 60);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfSyntax::PDF_Compress = false;
    doc.data(buffer);
    PdfSyntax::PDF_Compress = true;
    const QByteArray file = buffer.data();
    EXPECT_TRUE(file.contains("(Gr\xFC\xDF" "e \x80 1)Tj")) << file.toStdString();
    EXPECT_TRUE(file.contains("/BaseFont /Helvetica\r\n"));
    EXPECT_TRUE(file.contains("/Widths [278 278 355 556 "));
    EXPECT_FALSE(file.contains("/Type0"));
    EXPECT_FALSE(file.contains("/FontFile2"));
}

TEST_F(PdfExportTest, TextsBeyondWindowsAnsiComeBackWhole) {
    if (!pdfToolsThere()) GTEST_SKIP() << "qpdf or poppler missing";
    QTemporaryDir dir;
    const QString path = dir.filePath("scripts.pdf");
    PdfExportFilter filter(FolderItem::fromNative(path));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_Compress = true;
    filter.onBeginDoc();
    ASSERT_TRUE(filter.onBeginPage(pdfExportPage(QString()).get()));
    double y = 60;
    for (const char* family : {"Arial", "Verdana", "Times"}) {
        ReportFont font;
        font.FontName = family;
        font.FontSize = 11;
        for (const ScriptLine& line : scriptLines()) {
            filter.onText(nullptr, line.text + "  ", 40, y, &font, 0);
            y += 16;
        }
    }
    filter.onEndDoc();
    EXPECT_TRUE(filter.Outcome().isDone());
    EXPECT_EQ(filter.LostCharacters(), 0);
    expectSound(path);
    expectAllFontsEmbeddedSubsets(path);
    const QStringList lines = pdfLines(path);
    for (const ScriptLine& line : scriptLines())
        EXPECT_GE(lines.count(line.text), 3) << line.what << "\n" << lines.join('\n').toStdString();
}

TEST_F(PdfExportTest, TheChosenFontAndAnUnderlineReachThePdf) {
    if (!pdfToolsThere()) GTEST_SKIP() << "qpdf or poppler missing";
    QTemporaryDir dir;
    struct Case {
        QString family;
        bool underline;
        QString embedded;   // the font pdffonts names (after its tag), empty: a standard font
    };
    const std::vector<Case> cases = {
        {"DejaVu Serif", false, "DejaVuSerif"},
        {"DejaVu Serif", true, "DejaVuSerif"},
        {"Liberation Mono", false, "LiberationMono"},
        {"Arial", true, QString()},
        {"Arial", false, QString()},
    };
    for (const Case& c : cases) {
        const QString what = c.family + (c.underline ? " underlined" : "");
        const QString path = dir.filePath("font.pdf");
        PdfExportFilter filter(FolderItem::fromNative(path));
        filter.PDF_ShowSaveDialog = false;
        filter.onBeginDoc();
        ASSERT_TRUE(filter.onBeginPage(pdfExportPage(QString()).get()));
        ReportFont font;
        font.FontName = c.family;
        font.FontSize = 14;
        font.Underline = c.underline;
        filter.onText(nullptr, "Heading", 40, 100, &font, 0);
        const double baseline = filter.document()->PageHeight_Pixel() - 100;
        filter.onEndDoc();
        expectSound(path);
        const std::vector<PdfFontRow> fonts = pdfFonts(path);
        ASSERT_EQ(fonts.size(), 1u) << what.toStdString();
        if (c.embedded.isEmpty()) {
            EXPECT_FALSE(fonts[0].embedded) << what.toStdString();
        } else {
            EXPECT_TRUE(fonts[0].name.endsWith("+" + c.embedded)) << fonts[0].name.toStdString();
            EXPECT_TRUE(fonts[0].embedded && fonts[0].subset) << what.toStdString();
        }
        EXPECT_TRUE(pdfLines(path).contains("Heading")) << what.toStdString();
        // The underline: one stroked line a little below the baseline, as wide as the word.
        const QByteArray file = readBytes(path);
        static const QRegularExpression stroke("([0-9.]+) ([0-9.]+) m \r\n([0-9.]+) ([0-9.]+) l\r\ns\r\n");
        const QRegularExpressionMatch m = stroke.match(QString::fromLatin1(file));
        EXPECT_EQ(m.hasMatch(), c.underline) << what.toStdString();
        if (m.hasMatch()) {
            EXPECT_EQ(m.captured(1).toDouble(), 40.0);
            EXPECT_NEAR(m.captured(3).toDouble() - 40.0, 14 * 0.5 * 7, 14 * 0.3 * 7) << "about the word's width";
            EXPECT_EQ(m.captured(2), m.captured(4));
            EXPECT_LT(m.captured(2).toDouble(), baseline - 0.4);
            EXPECT_GT(m.captured(2).toDouble(), baseline - 3);
        }
    }
}

TEST(PdfEmbeddedText, WordsAreSetWhereQtSetsTheWholeLine) {
    // Each line: whether the word-by-word layout takes it, and then the same glyphs of the
    // same fonts at the same places as Qt's layout of the whole line.
    const struct {
        QString line;
        bool byWords;
    } cases[] = {
        {QString::fromUtf8("Grüße aus Köln – Łódź"), true},
        {QString::fromUtf8("Καλημέρα κόσμε"), true},
        {QString::fromUtf8("السلام عليكم"), true},
        {QString::fromUtf8("Grüße مرحبا Köln"), true},
        {QString::fromUtf8("Grüße مرحبا 42 Köln"), true},
        {QString::fromUtf8("12 مرحبا عليكم 7"), true},
        {QString::fromUtf8("中文测试 数据库表 日本語 x"), true},
        {QString::fromUtf8("a  b   Ωmega"), true},
        {QString::fromUtf8("(مرحبا) x"), false},
        {QString::fromUtf8("tab\there ж"), false},
        {QString::fromUtf8("\u202Bembedded\u202C ж"), false},
    };
    PdfFile doc(595, 842);
    PdfResources resources(doc);
    QFont font("Arial");
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferNoHinting);
    for (const auto& c : cases) {
        PdfLineLayout layout;
        std::vector<PdfPlacedGlyph> words, whole;
        double wordsWidth = 0, wholeWidth = 0;
        qint64 missing = 0;
        ASSERT_EQ(layout.layOutByWords(c.line, font, resources, words, wordsWidth, missing), c.byWords)
            << c.line.toStdString();
        if (!c.byWords) continue;
        layout.layOutWithQt(c.line, font, resources, whole, wholeWidth, missing);
        EXPECT_EQ(missing, 0);
        // Qt keeps advances in 64ths of a pixel and counts a last glyph's overhang into the
        // width; the places differ by those roundings only.
        EXPECT_NEAR(wordsWidth, wholeWidth, 1.0) << c.line.toStdString();
        // Qt may split its runs otherwise; the glyphs are compared in the order they are seen.
        auto byPlace = [](const PdfPlacedGlyph& a, const PdfPlacedGlyph& b) { return a.x < b.x - 1e-6; };
        std::stable_sort(words.begin(), words.end(), byPlace);
        std::stable_sort(whole.begin(), whole.end(), byPlace);
        ASSERT_EQ(words.size(), whole.size()) << c.line.toStdString();
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].font, whole[i].font) << c.line.toStdString() << " glyph " << i;
            EXPECT_EQ(words[i].glyph, whole[i].glyph) << c.line.toStdString() << " glyph " << i;
            EXPECT_NEAR(words[i].x, whole[i].x, 0.15) << c.line.toStdString() << " glyph " << i;
            EXPECT_NEAR(words[i].y, whole[i].y, 0.15) << c.line.toStdString() << " glyph " << i;
        }
    }
}
