// A table's cells keep their text: long words break at the cell's width, numbers too wide
// for any column are written in exponent form, headings stay in their cells, and picture
// cells are decoded once per row and reach the PDF as their own JPEG data. Checked on the
// elements and from outside (pdftotext, pdftoppm, pdfimages).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include "TableReportSupport.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"

namespace {

// Every text element of a list, groups walked.
void cellTextsOf(const ReportElementList& list, std::vector<TextElement*>& out) {
    for (const auto& item : list.items()) {
        if (auto* group = dynamic_cast<ReportGroup*>(item.get())) cellTextsOf(group->elements(), out);
        else if (auto* text = dynamic_cast<TextElement*>(item.get())) out.push_back(text);
    }
}

std::vector<TextElement*> tableTexts(TableReport& report, qint64 number) {
    std::vector<TextElement*> out;
    const auto page = report.Page_Get(number);
    if (!page) return out;
    for (const auto& item : page->elements().items()) {
        auto* group = dynamic_cast<ReportGroup*>(item.get());
        if (group && group->Top_Pixel() >= report.mHeaderBottom && group->Top_Pixel() < report.mFooterTop)
            cellTextsOf(group->elements(), out);
    }
    return out;
}

// The widest line of a text element as laid out, at 72 dpi, against its box.
double widestLine(TextElement& text) {
    text.TextHeight_MM();   // laid out
    double widest = 0;
    for (qint64 i = 1; i <= text.LinesCount(); ++i)
        widest = std::max(widest, ReportUnits::StringWidthWithoutDPI(text.Lines(i), text.Font.get(), false));
    return widest;
}

QString longWord(int length) {
    QString word;
    for (int i = 0; i < length; ++i) word += QChar(u'a' + (i * 7) % 26);
    return word;
}

// Dark pixels in a column range of a page picture (poppler's, at 72 dpi).
int darkPixels(const QImage& page, int fromX, int toX) {
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = std::max(0, fromX); x < std::min(page.width(), toX); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++dark;
    return dark;
}

QByteArray jpegOf(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x + seed * 13) % 256, (y * 3 + seed) % 256, seed % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes;
}

}  // namespace

TEST_F(TableReportTest, TheExponentFormKeepsTwoToSixDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e308, "1.00E+308"},
        {-1.7976931348623157e308, "-1.797693E+308"},
        {1.23456789e50, "1.234568E+50"},
        {2.5e-7, "2.50E-07"},
        {0, "0.00E+00"},
    };
    for (const auto& c : cases) EXPECT_EQ(TableCellText::exponent(c.value), QString::fromLatin1(c.text)) << c.text;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TableCellText::exponent(1e308), QStringLiteral("1,00E+308"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// What fits keeps its digits, what does not fit the widest column is written in exponent
// form; no number widens its column to the cap or pushes a column onto another sheet.
TEST_F(TableReportTest, NumbersTooWideForAnyColumnAreWrittenInExponentForm) {
    std::vector<TableRow> rows;
    for (const double v : {12345.5, 1e20, 1e50, 1e100, 1e200, 1e308, -1.7976931348623157e308})
        rows.push_back({TableCell::fromReal(v), TableCell::fromInteger(9223372036854775807LL)});
    MemoryTableReport report({"amount", "big"}, rows, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.Page_Count, 1);
    const QStringList texts = pageTexts(report, 1);
    for (const char* kept : {"12,345.50", "100,000,000,000,000,000,000.00", "9223372036854775807"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(kept))) << kept;
    for (const char* exponent : {"1.00E+50", "1.00E+100", "1.00E+200", "1.00E+308", "-1.797693E+308"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(exponent))) << exponent;
    // One sheet: no column was widened to the 100 mm cap by a number.
    EXPECT_EQ(report.mSheetStarts, std::vector<int>{0});
    EXPECT_LT(report.mColumnWidthsMM[0], 99);
    for (TextElement* text : tableTexts(report, 1)) EXPECT_LE(widestLine(*text), text->Width_Pixel + 2) << text->Text().toStdString();

    // In a font so large that even the exponent form does not fit, the number is cut with a
    // visible mark, never silently.
    auto large = optionsOn(nullptr);
    large->options.changeFont = true;
    large->options.fontFamily = QStringLiteral("Arial");
    large->options.fontPoints = 120;
    MemoryTableReport huge({"n"}, {{TableCell::fromReal(1e308)}}, large);
    ASSERT_TRUE(huge.Execute().isDone());
    bool marked = false;
    for (TextElement* text : tableTexts(huge, 1)) {
        if (text->Text() != QLatin1String("1.00E+308")) continue;
        EXPECT_LE(widestLine(*text), text->Width_Pixel + 2);
        ASSERT_EQ(text->LinesCount(), 1);
        marked = text->Lines(1).endsWith(QLatin1String("..."));
    }
    EXPECT_TRUE(marked);
}

// A word of 20,000 characters and numbers up to 1e308: every line of every cell lies within
// its cell, in the elements and on the printed page, where no ink reaches the margins.
TEST_F(TableReportTest, ACellsTextNeverLeavesItsCell) {
    const QString word = longWord(20000);
    std::vector<TableRow> rows;
    rows.push_back({TableCell::fromInteger(1), TableCell::fromText(word), TableCell::fromReal(1e308)});
    rows.push_back({TableCell::fromInteger(2), TableCell::fromText("short " + longWord(300) + " words"),
                    TableCell::fromReal(1e50)});
    for (int i = 3; i < 40; ++i)
        rows.push_back({TableCell::fromInteger(i), TableCell::fromText("plain"), TableCell::fromReal(i * 1e10)});
    MemoryTableReport report({"id", "word", "amount"}, rows, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_EQ(report.mSheetStarts, std::vector<int>{0});
    for (qint64 page = 1; page <= report.Page_Count; ++page) {
        for (TextElement* text : tableTexts(report, page)) {
            EXPECT_LE(widestLine(*text), text->Width_Pixel + 2)
                << "page " << page << ": " << text->Text().left(40).toStdString();
            EXPECT_GE(text->Left_Pixel, 0);
        }
    }
    QStringList all;
    for (qint64 page = 1; page <= report.Page_Count; ++page) all += pageTexts(report, page);
    EXPECT_TRUE(all.contains("1.00E+308"));
    // The long word's first line is a front of it, cut at the cell's width.
    bool broken = false;
    for (TextElement* text : tableTexts(report, 1))
        if (text->Text().startsWith(word.left(20))) broken = text->LinesCount() > 3;
    EXPECT_TRUE(broken);

    const QString pdf = mDir.file("fit.pdf");
    ASSERT_TRUE(savePdf(report, pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("1.00E+308"));
    EXPECT_TRUE(text.contains("1.00E+50"));
    EXPECT_FALSE(text.contains(QRegularExpression(R"(\d{3}(,\d{3}){8})"))) << "a number's digits in full";
    const ReportToolRun ppm =
        runTool("pdftoppm", {"-r", "72", "-png", pdf, mDir.file("fit")});
    ASSERT_EQ(ppm.exitCode, 0) << ppm.err.toStdString();
    const PrintGlobals& g = PrintGlobals::instance();
    const int left = int(g.mLeftBorder) - 2;
    for (qint64 page = 1; page <= report.Page_Count; ++page) {
        QString name = mDir.file(QStringLiteral("fit-%1.png").arg(page));
        if (!QFile::exists(name)) name = mDir.file(QStringLiteral("fit-%1.png").arg(page, 2, 10, QLatin1Char('0')));
        const QImage picture(name);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        const int right = picture.width() - int(g.mRightBorder) + 2;
        EXPECT_EQ(darkPixels(picture, 0, left), 0) << "left margin of page " << page;
        EXPECT_EQ(darkPixels(picture, right, picture.width()), 0) << "right margin of page " << page;
    }
}

// A field name of thousands of characters breaks in its heading cell and takes at most half
// of the table area, its end marked.
TEST_F(TableReportTest, AVeryLongHeadingWithRowsStaysInItsCell) {
    MemoryTableReport report({"id", longWord(5000)}, {{TableCell::fromInteger(1), TableCell::fromText("x")}},
                             optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.Page_Count, 1);
    bool seen = false;
    for (TextElement* text : tableTexts(report, 1)) {
        EXPECT_LE(widestLine(*text), text->Width_Pixel + 2);
        if (text->Text().startsWith(longWord(30))) {
            seen = true;
            EXPECT_TRUE(text->Text().endsWith(QChar(0x2026)));
            EXPECT_LE(ReportUnits::MMToPixel(text->TextHeight_MM()), (report.mFooterTop - report.mHeaderBottom) / 2);
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(pageTexts(report, 1).contains("x"));
}

// Picture cells are written into the PDF as their own JPEG data, not as samples many times
// their size.
TEST_F(TableReportTest, PictureCellsReachThePdfAsTheirOwnJpegData) {
    std::vector<TableRow> rows;
    QByteArray all;
    for (int i = 0; i < 24; ++i) {
        const QByteArray jpeg = jpegOf(400, 300, i);
        all += jpeg;
        rows.push_back({TableCell::fromInteger(i + 1), TableCell::fromPicture(jpeg)});
    }
    MemoryTableReport report({"id", "photo"}, rows, optionsOn(nullptr));
    ASSERT_TRUE(report.Execute().isDone());
    const QString pdf = mDir.file("photos.pdf");
    ASSERT_TRUE(savePdf(report, pdf));
    const QByteArray file = readBytes(pdf);
    EXPECT_EQ(file.count("/Filter /DCTDecode"), 24);
    EXPECT_LT(file.size(), all.size() + 200000);
    EXPECT_EQ(runTool("qpdf", {"--check", pdf}).exitCode, 0);
    const QString listed = QString::fromUtf8(runTool("pdfimages", {"-list", pdf}).out);
    EXPECT_EQ(listed.count(QRegularExpression(R"(\s400\s+300\s+rgb\s+3\s+8\s+jpeg)")), 24) << listed.toStdString();
}

// Picture cells are measured from their headers and decoded once per row, when their page is
// made (the measuring, the row's height and its drawing each decoded them before).
TEST_F(TableReportTest, PictureCellsAreDecodedOncePerRow) {
    std::vector<TableRow> rows;
    for (int i = 0; i < 24; ++i) rows.push_back({TableCell::fromInteger(i + 1), TableCell::fromPicture(jpegOf(400, 300, i))});
    MemoryTableReport report({"id", "photo"}, rows, optionsOn(nullptr));
    const qint64 before = ReportPictures::decodedCount();
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_EQ(ReportPictures::decodedCount() - before, 0) << "the build measures from the headers";
    ASSERT_TRUE(savePdf(report, mDir.file("photos.pdf")));
    EXPECT_EQ(ReportPictures::decodedCount() - before, 24);
}
