// The printed page (the report printed onto Qt's printer, the way a paper printer takes it,
// into a PDF file) against the preview's picture and the saved PDF, each read as pixels at the
// preview's resolution (pdftoppm for the files): a character no installed face has is one
// hollow box on paper as on the screen, a character of a colour face is its picture on paper
// as on the screen, and a combining mark sits on its base in every output and face.

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "formattedtext/FTPrinting.h"
#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"
#include "report/util/FolderItem.h"
#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"

namespace {

// A text at a place of the page: left and baseline in points.
struct PrintedText {
    QString text;
    QString face;
    double left = 0, baseline = 0;
};

constexpr qint64 kPrintedTextSize = 16;

// A report of one page holding each text as a text element of its own.
class PrintedTextsReport : public ReportDocument {
public:
    explicit PrintedTextsReport(std::vector<PrintedText> texts) : mTexts(std::move(texts)) {}

protected:
    void Build() override {
        Page_AddNew();
        for (const PrintedText& t : mTexts)
            Page_Last->Element_Add(std::make_shared<TextElement>(ReportUnits::PixelToMM(t.left),
                                                                 ReportUnits::PixelToMM(t.baseline - kPrintedTextSize),
                                                                 t.text, kPrintedTextSize, t.face));
    }

private:
    std::vector<PrintedText> mTexts;
};

// The outputs compared, each a picture of page 1 at the preview's resolution.
enum class PrintedOutput { Preview, Printed, Saved };
const char* printedOutputName(PrintedOutput o) {
    return o == PrintedOutput::Preview ? "preview" : o == PrintedOutput::Printed ? "printed" : "saved PDF";
}

class PrintedPage : public PrintGlobalsTest {
protected:
    void SetUp() override {
        PrintGlobalsTest::SetUp();
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm missing";
    }

    int dpi() { return int(globals().mPrintDpi); }

    // The page as an output shows it; a saved PDF's message (what it replaced or drew as
    // boxes) in saved.
    QImage pictureOf(const std::vector<PrintedText>& texts, PrintedOutput output, QString* saved = nullptr) {
        PrintedTextsReport report(texts);
        report.Execute();
        const std::shared_ptr<ReportPage> page = report.Page_Get(1);
        EXPECT_TRUE(page);
        if (!page) return {};
        if (output == PrintedOutput::Preview) {
            // As the preview draws its page: at the print resolution in force, on white.
            const double scale = dpi() / 72.0;
            QImage picture(int(globals().mPageWidth * scale), int(globals().mPageHeight * scale),
                           QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter g(&picture);
            g.setRenderHint(QPainter::Antialiasing);
            ShapeRenderer::draw(g, *page->GetDrawPageObject(true));
            return picture;
        }
        const QString pdf = mDir.filePath(QStringLiteral("page%1.pdf").arg(++mFiles));
        if (output == PrintedOutput::Printed) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setFullPage(true);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(globals().mPageWidth > globals().mPageHeight ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
            FTQPrinterSurface surface(printer);
            EXPECT_TRUE(surface.begin());
            EXPECT_TRUE(report.printOnto(surface, printerSetupOf(printer).HorizontalResolution, 1, 1).isDone());
            EXPECT_TRUE(surface.end());
        } else {
            const ReportOutcome outcome =
                report.PDF_Save_AllPages(FolderItem::fromNative(pdf), false, false, true, false, false);
            EXPECT_TRUE(outcome.isDone());
            if (saved) *saved = outcome.message;
        }
        const QString prefix = mDir.filePath(QStringLiteral("page%1").arg(mFiles));
        const ReportToolRun r = runReportTool(
            "pdftoppm", {"-png", "-r", QString::number(dpi()), "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(prefix + ".png").convertToFormat(QImage::Format_ARGB32);
    }

    // Points to the picture's pixels.
    int px(double points) { return int(points * dpi() / 72.0); }
    // The area of the page, in its pixels, from an element's left and baseline (in points
    // inside the page's borders) and the room around them.
    QRect areaOf(const QImage& page, const PrintedText& t, double before, double above, double after, double below) {
        const double x = globals().mLeftBorder + t.left, y = globals().mTopBorder + t.baseline;
        const int left = px(x - before), right = px(x + after), top = px(y - above), bottom = px(y + below);
        return QRect(QPoint(std::max(0, left), std::max(0, top)),
                     QPoint(std::min(right, page.width() - 1), std::min(bottom, page.height() - 1)));
    }

    QTemporaryDir mDir;
    int mFiles = 0;
};

bool printedInk(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 128; }
int printedSaturation(QRgb rgb) { return QColor(rgb).hsvSaturation(); }

// The runs of columns with ink in the area, left to right: each letter, box or picture a run.
std::vector<std::pair<int, int>> printedColumns(const QImage& page, const QRect& area) {
    std::vector<std::pair<int, int>> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y)
            ink = printedInk(page, x, y) || printedSaturation(page.pixel(x, y)) > 64;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x) runs.back().second = x + 1;
        else runs.emplace_back(x, x + 1);
    }
    return runs;
}

// The rows of the area between the columns [left, right) that hold ink: first and last.
std::pair<int, int> printedRows(const QImage& page, const QRect& area, int left, int right) {
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = left; x < right; ++x)
            if (printedInk(page, x, y)) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

bool printedColoured(const QImage& page, const QRect& area, int left, int right) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = left; x < right; ++x)
            if (printedSaturation(page.pixel(x, y)) > 64) return true;
    return false;
}

}  // namespace

// Letters with Tamil or Khmer between them (no installed face has either), and a colour
// emoji between two letters, in the program's default font and in DejaVu Sans: the printed
// page holds as many separate marks of ink on each line as the preview, each box an outline
// (Qt's own boxes were filled bars on paper) and the emoji a colour picture (it was missing).
TEST_F(PrintedPage, ShowsTheBoxesAndPicturesThePreviewShows) {
    const struct {
        QString text;
        size_t marks;   // letters, boxes and pictures: separate runs of ink
        bool boxes;
    } lines[] = {
        {QString::fromUtf8("A\u0b95\u0b9a\u0b9f\u0ba4B"), 6, true},   // Tamil consonants
        {QString::fromUtf8("A\u1780\u1781\u1782\u1783B"), 6, true},   // Khmer consonants
        {QString::fromUcs4(U"A\U0001F9FFB"), 3, false},                 // nazar amulet, colour only
    };
    std::vector<PrintedText> texts;
    const QString faces[] = {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
    for (size_t f = 0; f < std::size(faces); ++f)
        for (size_t k = 0; k < std::size(lines); ++k)
            texts.push_back({lines[k].text, faces[f], 40 + 300.0 * double(f), 60 + 60.0 * double(k)});
    const QImage preview = pictureOf(texts, PrintedOutput::Preview);
    const QImage printed = pictureOf(texts, PrintedOutput::Printed);
    ASSERT_FALSE(printed.isNull());
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& line = lines[i % std::size(lines)];
        SCOPED_TRACE((texts[i].face + ": " + texts[i].text).toStdString());
        for (const auto& [where, page] : {std::pair<PrintedOutput, const QImage*>{PrintedOutput::Preview, &preview},
                                          {PrintedOutput::Printed, &printed}}) {
            SCOPED_TRACE(printedOutputName(where));
            const QRect area = areaOf(*page, texts[i], 4, 1.5 * kPrintedTextSize, 250, 0.6 * kPrintedTextSize);
            const std::vector<std::pair<int, int>> runs = printedColumns(*page, area);
            ASSERT_EQ(runs.size(), line.marks) << "one run of ink a letter, box or picture";
            for (size_t r = 1; r + 1 < runs.size(); ++r) {
                const auto [top, bottom] = printedRows(*page, area, runs[r].first, runs[r].second);
                ASSERT_GE(top, 0);
                EXPECT_GE(bottom - top, px(kPrintedTextSize / 2.0)) << "a box or picture, not a speck";
                const int x = (runs[r].first + runs[r].second) / 2, y = (top + bottom) / 2;
                if (line.boxes) EXPECT_FALSE(printedInk(*page, x, y)) << "the box is an outline, not a bar";
                else EXPECT_TRUE(printedColoured(*page, area, runs[r].first, runs[r].second)) << "a colour picture";
            }
        }
    }
}

// A dot above and a dot below on q, an acute on the Cyrillic zhe, the first again between
// isolates (the saved PDF then lays the whole line out as Qt does), and a diaeresis and a
// macron on a (the URW faces have "ä" and "ā" but neither mark nor the letter of all three),
// in faces whose marks are anchored to points of their outlines (DejaVu) and faces whose are
// not: in the preview, on paper and in the saved PDF, each mark's ink lies on its base, within
// half an em of the base's own ink (it was a line higher in DejaVu Sans; the macron was a box
// beside the "ä" in the URW faces), and is drawn at all; the saved PDF counts no character
// without a glyph.
TEST_F(PrintedPage, ACombiningMarkIsDrawnOnItsBaseInEveryOutput) {
    const QString isolateStart = QString(QChar(0x2066)), isolateEnd = QString(QChar(0x2069));
    const struct {
        QString marked, plain;
    } cases[] = {
        {QString::fromUtf8("q\u0307\u0323"), QStringLiteral("q")},
        {QString::fromUtf8("\u0436\u0301"), QString::fromUtf8("\u0436")},
        {isolateStart + QString::fromUtf8("q\u0307\u0323") + isolateEnd, isolateStart + "q" + isolateEnd},
        {QString::fromUtf8("a\u0308\u0304"), QStringLiteral("a")},
    };
    const QString faces[] = {QStringLiteral("DejaVu Sans"),     QStringLiteral("DejaVu Serif"),
                             QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"),
                             QStringLiteral("Nimbus Sans"),     QStringLiteral("C059"),
                             QStringLiteral("URW Bookman")};
    std::vector<PrintedText> marked, plain;
    for (size_t f = 0; f < std::size(faces); ++f)
        for (size_t k = 0; k < std::size(cases); ++k) {
            const double left = 20 + 110.0 * double(k), baseline = 60 + 100.0 * double(f);
            marked.push_back({cases[k].marked, faces[f], left, baseline});
            plain.push_back({cases[k].plain, faces[f], left, baseline});
        }
    const double em = kPrintedTextSize;
    for (const PrintedOutput output : {PrintedOutput::Preview, PrintedOutput::Printed, PrintedOutput::Saved}) {
        SCOPED_TRACE(printedOutputName(output));
        QString saved;
        const QImage withMarks = pictureOf(marked, output, &saved);
        const QImage bases = pictureOf(plain, output);
        ASSERT_FALSE(withMarks.isNull());
        ASSERT_FALSE(bases.isNull());
        EXPECT_FALSE(saved.contains("no glyph")) << saved.toStdString();
        for (size_t i = 0; i < marked.size(); ++i) {
            SCOPED_TRACE((marked[i].face + ": " + marked[i].text).toStdString());
            // Room for a mark two ems above the baseline and one below it.
            const QRect area = areaOf(withMarks, marked[i], em, 2.5 * em, 3 * em, 1.2 * em);
            QRect base;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (printedInk(bases, x, y)) base |= QRect(x, y, 1, 1);
            ASSERT_FALSE(base.isEmpty()) << "the base is drawn";
            // The mark: ink where the base alone has none (its edges aside).
            const QRect around = base.adjusted(-2, -2, 2, 2);
            QRect mark;
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (printedInk(withMarks, x, y) && !around.contains(x, y)) {
                        mark |= QRect(x, y, 1, 1);
                        ++count;
                    }
            ASSERT_GT(count, 0) << "the mark is drawn";
            const int half = px(em / 2);
            EXPECT_TRUE(base.adjusted(-half, -half, half, half).contains(mark))
                << "mark " << mark.top() << ".." << mark.bottom() << " x " << mark.left() << ".." << mark.right()
                << ", base " << base.top() << ".." << base.bottom() << " x " << base.left() << ".." << base.right();
        }
    }
}
