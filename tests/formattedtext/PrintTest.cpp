// Printing: the printer geometry the document takes for the time of a print, pages and
// copies, restoring the screen geometry on every exit, and a real print to PDF whose text
// positions are read back with pdftotext -bbox (poppler-utils). With TABLORIA_FT_PDF set
// to a file name the printed PDF is kept there, to be looked at.

#include "LayoutSupport.h"

#include "platform/Text.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

// A print surface over a picture that counts what the document does with it.
class CountingSurface : public FTPrintSurface {
public:
    explicit CountingSurface(FTInt copies) : copies(copies), img(canvas(700, 900)), g(img) {}
    FTGraphics& graphics() override { return g; }
    FTInt Copies() const override { return copies; }
    bool NextPage() override {
        ++nextPages;
        return true;
    }
    FTInt copies;
    FTInt nextPages = 0;
    QImage img;
    FTGraphics g;
};

// The setup of a letter sheet at 300 pixels per inch with a quarter inch it cannot reach.
FTPrinterSetup letterAt300() {
    FTPrinterSetup s;
    s.HorizontalResolution = 300;
    s.Width = 2400;
    s.Height = 3150;
    s.PageWidth = 2550;
    s.PageHeight = 3300;
    s.PageLeft = -75;
    s.PageTop = -75;
    return s;
}

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;
};

// The words of a PDF with their boxes in points from the sheet's top-left corner.
std::vector<Word> wordsOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> out;
    int pageIndex = -1;
    qsizetype at = 0;
    while (true) {
        const auto nextPage = page.match(html, at);
        const auto nextWord = word.match(html, at);
        if (!nextWord.hasMatch()) break;
        if (nextPage.hasMatch() && nextPage.capturedStart() < nextWord.capturedStart()) {
            ++pageIndex;
            at = nextPage.capturedEnd();
            continue;
        }
        out.push_back({nextWord.captured(5), Text::parseNumberC(nextWord.captured(1)),
                       Text::parseNumberC(nextWord.captured(2)), Text::parseNumberC(nextWord.captured(3)),
                       Text::parseNumberC(nextWord.captured(4)), pageIndex});
        at = nextWord.capturedEnd();
    }
    return out;
}

int pagesOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return -1;
    return int(QString::fromUtf8(p.readAllStandardOutput()).count(QStringLiteral("<page ")));
}

class Printing : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        mControl.Mode = 0;  // as the control's printing entry sets it
        mControl.resizeDisplay(640, 800);
    }
    // Three pages of 600-point paragraphs, with the pages and scales each print draws.
    void threePages() {
        setParagraphs({{block(468, 600)}, {block(468, 600)}, {block(468, 600)}});
        mControl.PrePageDraw = [this](FTGraphics&, FTPage& page, bool printing, double scale) {
            if (!printing) return;  // the screen is drawn again afterwards
            mDrawn.push_back(page.getAbsolutePage());
            EXPECT_DOUBLE_EQ(scale, 300.0 / 72.0);
        };
    }
    // The screen's geometry, scale and update state, as before the print.
    void expectRestored(double scale) {
        EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 8.5);
        EXPECT_DOUBLE_EQ(mDoc->getPageHeight(), 11.0);
        EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 1.0);
        EXPECT_DOUBLE_EQ(mDoc->getRightMargin(), 1.0);
        EXPECT_DOUBLE_EQ(mDoc->getTopMargin(), 1.0);
        EXPECT_DOUBLE_EQ(mControl.getScale(), scale);
        EXPECT_FALSE(mControl.inhibitUpdates);
        EXPECT_EQ(mDoc->getPrinterSetup(), nullptr);
    }
    std::vector<FTInt> mDrawn;
};

}  // namespace

TEST_F(Printing, ThePrinterGeometryForTheTimeOfAPrint) {
    setTexts({QStringLiteral("text")});
    mControl.setScale(1.5, false);
    mDoc->setPrintMarginOffsets(0.25, 0, 0, 0);
    bool checked = false;
    mControl.PrePageDraw = [&](FTGraphics&, FTPage&, bool printing, double) {
        if (!printing) return;
        EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 8.0);
        EXPECT_DOUBLE_EQ(mDoc->getPageHeight(), 10.5);
        EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 1.0);  // 0.75 and the offset
        EXPECT_DOUBLE_EQ(mDoc->getRightMargin(), 0.75);
        EXPECT_DOUBLE_EQ(mDoc->getTopMargin(), 0.75);
        EXPECT_DOUBLE_EQ(mDoc->getBottomMargin(), 0.75);
        EXPECT_DOUBLE_EQ(mControl.getScale(), 1.0);
        EXPECT_TRUE(mControl.inhibitUpdates);
        ASSERT_TRUE(mDoc->getPrinterSetup());
        EXPECT_EQ(mDoc->getPrinterSetup()->HorizontalResolution, 300);
        checked = true;
    };
    CountingSurface surface(1);
    mDoc->print(surface, letterAt300(), 0, 0);
    EXPECT_TRUE(checked);
    expectRestored(1.5);
    // The text went onto the surface at the printing scale: 300 pixels an inch from the
    // printable area's corner, the left margin 1 inch (with the offset), the top 0.75.
    const auto inkIn = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (px(surface.img, x, y) != Colors::White) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(300, 225, 60, 45));
    EXPECT_FALSE(inkIn(0, 0, 295, 900));
    EXPECT_FALSE(inkIn(0, 0, 700, 220));
}

TEST_F(Printing, PagesAndCopies) {
    threePages();
    struct Case {
        FTInt copies, first, last;
        std::vector<FTInt> pages;
        FTInt nextPages;
    };
    for (const Case& c : {Case{2, 0, 2, {0, 1, 2, 0, 1, 2}, 5}, Case{0, 0, 2, {}, 0}, Case{1, 1, 99, {1, 2}, 1},
                          Case{1, -4, 0, {0}, 0}, Case{2, 2, 1, {}, 1}}) {
        mDrawn.clear();
        CountingSurface surface(c.copies);
        mDoc->print(surface, letterAt300(), c.first, c.last);
        EXPECT_EQ(mDrawn, c.pages) << c.copies << " " << c.first << ".." << c.last;
        EXPECT_EQ(surface.nextPages, c.nextPages) << c.copies << " " << c.first << ".." << c.last;
    }
}

TEST_F(Printing, AFailingPrintRestoresEverything) {
    threePages();
    mControl.setScale(2.0, false);
    mControl.PrePageDraw = [](FTGraphics&, FTPage& page, bool printing, double) {
        if (printing && page.getAbsolutePage() == 1) throw std::runtime_error("printer gone");
    };
    CountingSurface surface(1);
    EXPECT_THROW(mDoc->print(surface, letterAt300(), 0, 2), std::runtime_error);
    expectRestored(2.0);
}

TEST_F(Printing, ToPdf) {
    TestSupport::TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    QStringList texts;
    for (int i = 1; i <= 60; ++i) texts << QStringLiteral("Line%1").arg(i);
    setTexts(texts);
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) para(i)->getItem(0)->textColor = Colors::Black;
    para(1)->setAlignment(2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    // Liberation Mono at 10 is 11 points a line, so 648 points of text hold 58 lines.
    ASSERT_TRUE(mControl.print(printer));
    if (const QByteArray keep = qgetenv("TABLORIA_FT_PDF"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    }
    const auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 60u);
    const auto find = [&](const QString& text) {
        for (const auto& w : words)
            if (w.text == text) return w;
        return Word{};
    };
    const Word first = find(QStringLiteral("Line1")), centred = find(QStringLiteral("Line2")),
               last = find(QStringLiteral("Line58")), next = find(QStringLiteral("Line59"));
    // One inch from the sheet's left and top edges, as on screen.
    EXPECT_NEAR(first.xMin, 72.0, 1.5);
    EXPECT_NEAR(first.yMin, 72.0, 3.0);
    EXPECT_NEAR(first.xMax - first.xMin, 5 * kCharWidth, 1.0);
    EXPECT_NEAR((centred.xMin + centred.xMax) / 2.0, 306.0, 1.5);
    // Drawn line heights are whole printer pixels (1200 per inch here), so 57 lines may
    // come out a fraction of a point short.
    EXPECT_NEAR(last.yMin - first.yMin, 57 * kMonoHeight, 1.5);
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(last.page, 0);
    EXPECT_EQ(next.page, 1);
    EXPECT_NEAR(next.yMin, first.yMin, 0.5);
    // The screen layout is back afterwards.
    EXPECT_EQ(mControl.Mode, 0);
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 1.0);
    EXPECT_EQ(mDoc->getNumberOfPages(), 2);  // 792-point pages again

    // Copies the printer does not make itself are printed one after the other; a range.
    printer.setCopyCount(2);
    ASSERT_TRUE(mControl.print(printer));
    EXPECT_EQ(pagesOf(pdf), 4);
    printer.setCopyCount(1);
    ASSERT_TRUE(mControl.print(printer, 2, 2));
    const auto second = wordsOf(pdf);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second.front().text, QStringLiteral("Line59"));
}

TEST_F(Printing, TheControlPrintsACopyAndLeavesItsLayoutAlone) {
    TestSupport::TempDir dir;
    QStringList texts;
    for (int i = 1; i <= 130; ++i) texts << QStringLiteral("Line%1").arg(i);
    setTexts(texts);
    drawAll();
    const FTInt composed = mDoc->composedParagraphCount;
    const auto firstLine = para(0)->getLine(0);
    std::vector<FTInt> printed;
    mControl.PrePageDraw = [&](FTGraphics&, FTPage& page, bool printing, double) {
        if (printing) printed.push_back(page.getAbsolutePage());
    };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + QStringLiteral("/copy.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    ASSERT_TRUE(mControl.print(printer));
    // The pages counted, ranged and drawn come from one layout of a copy; the handlers saw
    // them; the view's own document was not laid out again.
    EXPECT_EQ(printed, (std::vector<FTInt>{0, 1, 2}));
    EXPECT_EQ(mDoc->composedParagraphCount, composed);
    EXPECT_EQ(para(0)->getLine(0), firstLine);
    EXPECT_EQ(mDoc->getNumberOfPages(), 3);
}
