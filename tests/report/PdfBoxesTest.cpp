// What the PDF writer prints where a face lacks a character, read from the page as a reader
// renders it (pdftoppm): a character no installed font has is a visible box, also in faces
// whose own box (.notdef) is empty, as the URW faces' are; a combining mark the line's face
// lacks is drawn from a face that has it and is not counted as missing. The preview's drawing
// of the same lines shows the same boxes.

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PdfExportSupport.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/pdf/PdfFile.h"

namespace {

// The URW faces (fonts-urw-base35, installed by the set-up script): their .notdef is empty.
const char* const kEmptyBoxFaces[] = {"Nimbus Sans", "C059", "URW Gothic", "P052", "Z003"};

bool faceInstalled(const QString& family) {
    const ReportToolRun r = runReportTool("fc-list", {":family=" + family, "family"});
    return !r.out.trimmed().isEmpty();
}

// Page 1 of the PDF as pdftoppm renders it, at kScale pixels per point.
constexpr int kScale = 2;
QImage renderedPage(const QString& pdf) {
    const QString prefix = QFileInfo(pdf).absolutePath() + "/page";
    const ReportToolRun r = runReportTool(
        "pdftoppm", {"-png", "-r", QString::number(72 * kScale), "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QImage(prefix + ".png");
}

// The writer's text in the face at the size, its fonts embedded.
void writeIn(PdfFile& doc, const char* face, float size) {
    doc.TextFont = face;
    doc.TextSize = size;
    doc.EmbedTextFont = true;
}

bool dark(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 128; }

// The runs of columns with ink in the band of rows [top, bottom), left to right.
std::vector<std::pair<int, int>> inkedColumns(const QImage& page, int top, int bottom) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < page.width(); ++x) {
        bool ink = false;
        for (int y = std::max(0, top); y < std::min(bottom, page.height()) && !ink; ++y) ink = dark(page, x, y);
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x) runs.back().second = x + 1;
        else runs.emplace_back(x, x + 1);
    }
    return runs;
}

// How many rows of the band [top, bottom) hold ink between the columns [left, right).
int inkedRows(const QImage& page, int left, int right, int top, int bottom) {
    int rows = 0;
    for (int y = std::max(0, top); y < std::min(bottom, page.height()); ++y) {
        bool ink = false;
        for (int x = std::max(0, left); x < std::min(right, page.width()) && !ink; ++x) ink = dark(page, x, y);
        rows += ink ? 1 : 0;
    }
    return rows;
}

qint64 inkIn(const QImage& page, int top, int bottom) {
    qint64 n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, page.height()); ++y)
        for (int x = 0; x < page.width(); ++x) n += dark(page, x, y) ? 1 : 0;
    return n;
}

}  // namespace

// "A", a character of plane 16's private use area (no font has it) and "B", each a word: the
// box shows as ink of its own between the letters, in every URW face installed, and is
// counted. Each combining mark (dot above, dot below, short stroke overlay, palatalized hook
// below) after an "e" adds ink to the plain "e" and is no missing character.
TEST(PdfBoxes, ACharacterWithoutAGlyphIsAVisibleBoxAndAMarkIsDrawnFromAFaceThatHasIt) {
    for (const char* tool : {"pdftoppm", "fc-list"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QTemporaryDir dir;
    int faces = 0;
    const QString box = QStringLiteral("A  ") + QString::fromUcs4(U"\U0010FFFD") + QStringLiteral("  B");
    const char32_t marks[] = {U'\u0307', U'\u0323', U'\u0335', U'\u0321'};
    constexpr float kSize = 40, kLine = 70, kTop = 80;
    for (const char* face : kEmptyBoxFaces) {
        SCOPED_TRACE(face);
        if (!faceInstalled(face)) continue;
        ++faces;
        const QString path = dir.filePath(QString::fromLatin1(face).remove(u' ') + ".pdf");
        PdfFile doc(595, 842);
        writeIn(doc, face, kSize);
        doc.drawString(box, 40, kTop);
        EXPECT_EQ(doc.MissingCharacters(), 1);
        doc.drawString("e", 40, kTop + kLine);
        for (size_t i = 0; i < std::size(marks); ++i)
            doc.drawString(QStringLiteral("e") + QString::fromUcs4(&marks[i], 1), 40, kTop + kLine * float(i + 2));
        EXPECT_EQ(doc.MissingCharacters(), 1) << "the marks are found in a face that has them";
        ASSERT_TRUE(doc.Save(FolderItem::fromNative(path), true, false, false));
        const QImage page = renderedPage(path);
        ASSERT_FALSE(page.isNull());
        // The baseline of line k is at kTop + k * kLine points from the top; a band from a
        // size above it to a third of a size below.
        const auto band = [&](int k) {
            return std::pair<int, int>(int(kTop + k * kLine - kSize) * kScale, int(kTop + k * kLine + kSize / 3) * kScale);
        };
        const auto [top, bottom] = band(0);
        const std::vector<std::pair<int, int>> runs = inkedColumns(page, top, bottom);
        ASSERT_EQ(runs.size(), 3u) << "A, the box, B: ink in the box's cell";
        // As wide as the face's own place for it allows (Z003's is 0.22 of the size), and tall.
        EXPECT_GE(runs[1].second - runs[1].first, int(kSize / 8) * kScale) << "the box is a box, not a speck";
        EXPECT_GE(inkedRows(page, runs[1].first, runs[1].second, top, bottom), int(kSize / 2) * kScale)
            << "the box is a box, not a speck";
        const qint64 plain = inkIn(page, band(1).first, band(1).second);
        EXPECT_GT(plain, 0);
        for (size_t i = 0; i < std::size(marks); ++i) {
            SCOPED_TRACE(QString::number(uint(marks[i]), 16).toStdString());
            EXPECT_GT(inkIn(page, band(int(i) + 2).first, band(int(i) + 2).second), plain + 20) << "the mark is drawn";
        }
    }
    if (faces < 3) GTEST_SKIP() << "fewer than three URW faces are installed (fonts-urw-base35 brings them)";
}

// Words of characters no font has in two URW faces, whose empty .notdef is about half as wide
// as the box that stands for it: in the PDF and in the preview's drawing, each box is ink of
// its own, apart from the next box and the next letter, a blank still parts the words, and
// the line ends within the width the layout measured for it.
TEST(PdfBoxes, EachBoxTakesItsOwnPlaceInThePdfAndInThePreview) {
    for (const char* tool : {"pdftoppm", "fc-list"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QTemporaryDir dir;
    const struct {
        QString text;
        size_t marks;   // separate marks of ink: one a box or letter
    } lines[] = {
        {QString::fromUtf8("ሰላም"), 3},
        {QStringLiteral("C") + QChar(0x0378) + QStringLiteral("D"), 3},
        {QString::fromUtf8("ሰላም ab"), 5},
        // An isolate takes the line to the layout of the whole line.
        {QString::fromUtf8("\u2066ሰላም\u2069 ab"), 5},
    };
    constexpr float kSize = 40, kLine = 70, kTop = 80, kLeft = 40;
    int faces = 0;
    for (const char* face : {"Nimbus Sans", "C059"}) {
        SCOPED_TRACE(face);
        if (!faceInstalled(face)) continue;
        ++faces;
        const QString path = dir.filePath(QString::fromLatin1(face).remove(u' ') + "-words.pdf");
        PdfFile doc(595, 842);
        writeIn(doc, face, kSize);
        QImage preview(595 * kScale, 842 * kScale, QImage::Format_RGB32);
        preview.fill(Qt::white);
        QPainter painter(&preview);
        painter.scale(kScale, kScale);
        for (size_t k = 0; k < std::size(lines); ++k) {
            doc.drawString(lines[k].text, kLeft, kTop + kLine * float(k));
            StringShape shape;
            shape.Text = lines[k].text;
            shape.TextFont = face;
            shape.TextSize = kSize;
            shape.HorizontalAlignment = StringShape::Anchor::Left;
            shape.X = kLeft;
            shape.Y = kTop + kLine * float(k);
            ShapeRenderer::draw(painter, shape);
        }
        painter.end();
        ASSERT_TRUE(doc.Save(FolderItem::fromNative(path), true, false, false));
        const QImage page = renderedPage(path);
        ASSERT_FALSE(page.isNull());
        QFont font(face);
        font.setPixelSize(int(kSize));
        font.setHintingPreference(QFont::PreferNoHinting);
        for (size_t k = 0; k < std::size(lines); ++k) {
            SCOPED_TRACE(lines[k].text.toStdString());
            const int top = int(kTop + float(k) * kLine - kSize) * kScale;
            const int bottom = int(kTop + float(k) * kLine + kSize / 3) * kScale;
            const double measured = QFontMetricsF(font).horizontalAdvance(lines[k].text);
            for (const auto& [where, image] : {std::pair<const char*, const QImage*>{"PDF", &page}, {"preview", &preview}}) {
                SCOPED_TRACE(where);
                const std::vector<std::pair<int, int>> runs = inkedColumns(*image, top, bottom);
                EXPECT_EQ(runs.size(), lines[k].marks);
                if (runs.empty()) continue;
                EXPECT_LE(runs.back().second, int((kLeft + measured) * kScale) + 2) << "within the width laid out";
            }
        }
    }
    if (faces < 2) GTEST_SKIP() << "Nimbus Sans and C059 are not both installed (fonts-urw-base35 brings them)";
}
