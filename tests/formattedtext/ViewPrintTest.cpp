// Printing from the control to PDF: the page range counted from 1, the file checked by
// qpdf and counted by pdfinfo, edit view printed with its print margin and left in edit
// view with its margins, and the view put back when a page fails to draw.

#include "ViewSupport.h"

#include "platform/Text.h"
#include "tests/support/TestSupport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000)) return QString();
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The smallest left edge of the words on the first page, in points from the sheet's edge.
double leftmostText(const QString& pdf) {
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)")re"));
    double left = 1e9;
    auto it = word.globalMatch(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                                 QStringLiteral("1"), pdf, QStringLiteral("-")}));
    while (it.hasNext()) left = std::min(left, Text::parseNumberC(it.next().captured(1)));
    return left;
}

// The first picture of a document.
std::shared_ptr<FTPicture> firstPicture(const FTDocument& d) {
    for (const auto& item : d.getParagraph(0)->items)
        if (auto picture = std::dynamic_pointer_cast<FTPicture>(item)) return picture;
    return nullptr;
}

class ViewPrint : public ViewFixture {
protected:
    TestSupport::TempDir mDir;
    QString mPdf = mDir.path() + QStringLiteral("/out.pdf");
    QPrinter mPrinter{QPrinter::HighResolution};

    void SetUp() override {
        ViewFixture::SetUp();
        mPrinter.setOutputFormat(QPrinter::PdfFormat);
        mPrinter.setOutputFileName(mPdf);
        mPrinter.setPageSize(QPageSize(QPageSize::Letter));
        mPrinter.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    }
};

}  // namespace

TEST_F(ViewPrint, PageRangesFromOne) {
    open(0);
    // 130 lines of 11 points: three letter pages of 9 inches of text each.
    setTexts(numbered(130));
    struct Case {
        FTInt first, last;
        int pages;
    };
    for (const Case& c : {Case{-1, -1, 3}, Case{2, -1, 2}, Case{1, 99, 3}, Case{3, 3, 1}, Case{0, 0, 3}}) {
        ASSERT_TRUE(mControl->print(mPrinter, c.first, c.last));
        int status = -1;
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), mPdf}, &status);
        EXPECT_EQ(status, 0) << c.first << ".." << c.last;
        EXPECT_EQ(pdfPages(mPdf), c.pages) << c.first << ".." << c.last;
    }
    // The range chosen on the printer.
    mPrinter.setFromTo(2, 2);
    ASSERT_TRUE(mControl->print(mPrinter));
    EXPECT_EQ(pdfPages(mPdf), 1);
}

TEST_F(ViewPrint, EditViewPrintsWithItsPrintMarginAndStaysInEditView) {
    open(2, 0.06);
    setTexts(numbered(20));
    mControl->EditViewPrintMargin = 0.5;
    mPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const double pageWidth = mDoc->getPageWidth();
    ASSERT_TRUE(mControl->print(mPrinter));
    EXPECT_NEAR(leftmostText(mPdf), 36.0, 2.0);
    EXPECT_TRUE(mControl->isEditViewMode());
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 0.06);
    EXPECT_DOUBLE_EQ(mDoc->getTopMargin(), 0.06);
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), pageWidth);
    EXPECT_FALSE(mControl->inhibitUpdates);
    // Margins count from the sheet's edge: a printer that cannot reach the outer half inch
    // prints the text at the same place.
    mPrinter.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    ASSERT_TRUE(mControl->print(mPrinter));
    EXPECT_NEAR(leftmostText(mPdf), 36.0, 2.0);
}

TEST_F(ViewPrint, AFailingPageLeavesTheViewAsItWas) {
    open(2, 0.06);
    setTexts(numbered(130));
    mControl->PrePageDraw = [](FTGraphics&, FTPage& page, bool printing, double) {
        if (printing && page.getAbsolutePage() == 1) throw std::runtime_error("printer gone");
    };
    EXPECT_THROW(mControl->print(mPrinter), std::runtime_error);
    EXPECT_TRUE(mControl->isEditViewMode());
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 0.06);
    EXPECT_FALSE(mControl->inhibitUpdates);
    mControl->PrePageDraw = nullptr;
    ASSERT_TRUE(mControl->print(mPrinter));  // the next print works
}

TEST_F(ViewPrint, PicturesFitThePrintedColumn) {
    open(2, 0.06);
    mControl->QWidget::resize(1500, 300);
    mControl->resize();
    setTexts({QStringLiteral("x")});
    mDoc->setInsertionPoint(0, 0, false);
    QImage img(1200, 100, QImage::Format_ARGB32);
    img.fill(Qt::black);
    mDoc->insertPicture(std::make_shared<FTPicture>(mControl, img, true, false));
    mControl->update(true, true);
    // The printed copy's picture, as the page is drawn: three quarters of an inch from each
    // edge of the sheet leave a 7-inch column (504 points).
    mControl->EditViewPrintMargin = 0.75;
    FTInt printedWidth = 0, h = 0;
    mControl->PrePageDraw = [&](FTGraphics&, FTPage& page, bool printing, double) {
        if (!printing) return;
        if (const auto printed = firstPicture(*page.getDocument())) printed->getCurrentSize(printedWidth, h);
    };
    ASSERT_TRUE(mControl->print(mPrinter));
    EXPECT_EQ(printedWidth, 504);
    FTInt w = 0;
    const auto picture = firstPicture(*mDoc);
    ASSERT_TRUE(picture);
    picture->getCurrentSize(w, h);
    EXPECT_EQ(w, 1200);  // the view's own picture keeps its size
}
