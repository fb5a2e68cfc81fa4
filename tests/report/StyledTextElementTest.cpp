// The report RTF element: its content, lines, heights, alignment, copies and export.

#include <QImage>

#include "platform/Exceptions.h"
#include "report/elements/ImageElement.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"
#include "tests/support/PeakMemory.h"

#include <memory>

using namespace ReportUnits;

namespace {

class StyledTextElementTest : public PrintGlobalsTest {};

const char* const kStyledHeader = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}})";

QString styledRtf(const char* body) { return QString::fromLatin1(kStyledHeader) + QString::fromLatin1(body) + "}"; }

// The line groups of the element, in order.
std::vector<std::shared_ptr<Group2D>> styledGroups(const StyledTextElement& element) { return shapesOf<Group2D>(element); }

double styledLineWidth(const Group2D& group) {
    double right = 0;
    for (const auto& s : shapesOf<StringShape>(group)) {
        ReportFont font;
        font.FontName = s->TextFont;
        font.FontSize = qint64(s->TextSize / 4);
        font.Bold = s->Bold;
        right += StringWidth(s->Text, &font, false, false);
    }
    return right;
}

}  // namespace

TEST_F(StyledTextElementTest, ContentAndTheEmptyParagraphBetweenTwoMarks) {
    // The reader takes the first blank for the end of the control word: one stays.
    StyledTextElement element(10, 20, styledRtf(R"(\f0\fs20 first\par\par third)"));
    EXPECT_EQ(element.Text(), "first\r\n \r\nthird");
    EXPECT_DOUBLE_EQ(element.Left_MM(), 10);
    EXPECT_DOUBLE_EQ(element.Top_MM(), 20);
    EXPECT_TRUE(element.RTFData().startsWith("{\\rtf1"));
    EXPECT_EQ(ElementType(&element), "Rtf");

    // Characters beyond 7 bits arrive as themselves.
    StyledTextElement umlaut(QString::fromLatin1(kStyledHeader) + "\\f0\\fs20 " + QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\xe2\x82\xac") + "}");
    EXPECT_EQ(umlaut.Text(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\xe2\x82\xac"));
}

TEST_F(StyledTextElementTest, WidthAndHeightOfTheLines) {
    StyledTextElement element(styledRtf(R"(\f0\fs20 plain {\b bold}\par\f1\fs28 bigger)"));
    const double room = globals().mPageWidth - globals().mRightBorder -
                        globals().mLeftBorder;
    EXPECT_DOUBLE_EQ(element.Text_WidthPixel(), room);
    ReportStyleRun arial10;
    arial10.Size = 10;
    ReportStyleRun times14;
    times14.FontName = "Times New Roman";
    times14.Size = 14;
    const double expected = TextHeight(arial10) + TextHeight(times14) + 2;
    EXPECT_DOUBLE_EQ(element.Height_Pixel(), expected);
    ASSERT_EQ(element.lineHeights().size(), 2u);
    EXPECT_DOUBLE_EQ(element.Height_MM(), PixelToMM(expected));

    // A fixed height: returned as it is; lines that do not fit are left out whole.
    element.setHeight_Pixel(element.lineHeights()[0] + 1);
    EXPECT_DOUBLE_EQ(element.Height_Pixel(), element.lineHeights()[0] + 1);
    element.Refresh(true);
    EXPECT_EQ(styledGroups(element).size(), 1u);
    element.setHeight_Pixel(element.lineHeights()[0] - 0.5);
    element.Refresh(true);
    EXPECT_EQ(element.Count(), 0);

    StyledTextElement empty(styledRtf(""));
    EXPECT_DOUBLE_EQ(empty.Height_Pixel(), 0);
    empty.Refresh(true);
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(StyledTextElementTest, ParagraphAlignmentsPlaceTheLines) {
    StyledTextElement element(10, 0, styledRtf(R"(\f0\fs20 left\par\qc centre\par\qr right\par\qj justified\par\ql a line much wider than the narrow box)"));
    element.Width_Pixel = 100;
    element.Refresh(true);
    const auto groups = styledGroups(element);
    ASSERT_GE(groups.size(), 5u);
    const double left = 4 * element.drawLeft();
    const double width = 400;
    EXPECT_DOUBLE_EQ(groups[0]->X, left);
    EXPECT_NEAR(groups[1]->X + styledLineWidth(*groups[1]) / 2, left + width / 2, 1e-6);
    EXPECT_NEAR(groups[2]->X + styledLineWidth(*groups[2]), left + width, 1e-6);
    EXPECT_DOUBLE_EQ(groups[3]->X, left);  // justified paragraphs stand at the left edge
    // Lines stack by their heights, the text on each line's foot.
    EXPECT_DOUBLE_EQ(groups[1]->Y - groups[0]->Y, element.lineHeights()[0] * 4);
    const auto first = shapesOf<StringShape>(*groups[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(first[0]->Y, element.lineHeights()[0] * 4);
    EXPECT_DOUBLE_EQ(first[0]->TextSize, 40);

    // A width set afterwards moves centred lines but breaks none again.
    const size_t lines = element.wrappedLines().size();
    element.Width_Pixel = 300;
    element.Refresh(true);
    EXPECT_EQ(element.wrappedLines().size(), lines);
    const auto moved = styledGroups(element);
    EXPECT_NEAR(moved[1]->X + styledLineWidth(*moved[1]) / 2, left + 600, 1e-6);

    // A centred line wider than the box starts left of its left edge.
    StyledTextElement wide(10, 0, styledRtf(R"(\qc\f0\fs20 Incomprehensibilities)"));
    wide.Width_Pixel = 20;
    wide.Refresh(true);
    EXPECT_LT(styledGroups(wide).back()->X, 4 * wide.drawLeft());
}

TEST_F(StyledTextElementTest, CopiesKeepTheirContent) {
    StyledTextElement source(5, 6, styledRtf(R"(\f0\fs20 copied text)"));
    source.Width_Pixel = 120;
    source.setHeight_Pixel(50);
    source.Name = "rtf1";
    const StyledTextElement copy(&source);
    EXPECT_EQ(copy.Text(), "copied text");
    EXPECT_EQ(copy.Width_Pixel, 120);
    StyledTextElement copyAgain(&source);
    EXPECT_DOUBLE_EQ(copyAgain.Height_Pixel(), 50);
    EXPECT_EQ(copy.Left_Pixel, source.Left_Pixel);
    EXPECT_EQ(copy.Name, "");

    StyledTextElement none(static_cast<const StyledTextElement*>(nullptr));
    EXPECT_THROW(none.Text(), NilObjectException);
    none.Refresh(true);  // the failure is swallowed by the refresh
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(StyledTextElementTest, ExportToAnotherFilterDrawsAt72Dpi) {
    StyledTextElement element(10, 20, styledRtf(R"(\f0\fs20 exported)"));
    RecordingFilter filter;
    element.ExportTo(&filter);
    ASSERT_EQ(filter.calls.size(), 1u);
    EXPECT_EQ(filter.calls[0].call, "onData");
    EXPECT_EQ(filter.calls[0].kind, "Rtf");
    EXPECT_DOUBLE_EQ(filter.calls[0].x, element.Left_Pixel + globals().mLeftBorder);
    EXPECT_DOUBLE_EQ(filter.calls[0].y, element.Top_Pixel + globals().mTopBorder);
    EXPECT_EQ(globals().mPrintDpi, 288);
    // Back in the preview: shapes at the print resolution.
    const auto groups = styledGroups(element);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_DOUBLE_EQ(shapesOf<StringShape>(*groups[0])[0]->TextSize, 40);
}

TEST_F(StyledTextElementTest, PdfExportTakesAPictureAt288Dpi) {
    StyledTextElement element(10, 20, styledRtf(R"(\f0\fs20 into a picture\par\qr {\b right})"));
    element.Width_Pixel = 150;
    RecordingFilter filter;
    filter.pretendPDF = true;
    double scale = 0;
    QImage picture;
    qint64 dpiDuringImage = 0;
    filter.dataHook = [&](ReportItem* item, double, double) {
        if (auto* image = dynamic_cast<ImageElement*>(item)) {
            scale = image->ScaleFactor;
            picture = image->Picture->image;
            dpiDuringImage = PrintGlobals::instance().mPrintDpi;
        }
    };
    element.ExportTo(&filter);
    const auto data = filter.callsOf("onData");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].kind, "Rtf");
    EXPECT_EQ(data[1].kind, "Image");
    EXPECT_DOUBLE_EQ(data[1].x, data[0].x);
    EXPECT_DOUBLE_EQ(data[1].y, data[0].y);
    EXPECT_DOUBLE_EQ(scale, 25);
    EXPECT_EQ(dpiDuringImage, 72);
    EXPECT_EQ(picture.width(), int((150 + 3) * 4));
    EXPECT_EQ(picture.height(), int((element.Height_Pixel() + 3) * 4));
    EXPECT_EQ(globals().mPrintDpi, 288);
    // The right-aligned bold word ends near the picture's right edge; the picture starts clear.
    int rightmost = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 128) rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 600 - 12);
    EXPECT_LE(rightmost, 600);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
}

namespace {
QStringList gReportWarnings;
void keepReportWarnings(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "report") gReportWarnings << message;
}
}  // namespace

// Regression: a styled text's RTF was read into its document whatever its size: 5,000,000
// paragraph ends (30 MB) took 15 s and 4.1 GB. Past the editor's paste limits nothing is
// read: the text stays empty, the report log says why, and the peak stays near the RTF's
// own size (as a string and as bytes).
TEST_F(StyledTextElementTest, AStyledTextPastThePasteLimitsIsNotReadWithinAMemoryBound) {
    const struct {
        const char* name;
        QString rtf;
        const char* why;
    } cases[] = {
        {"5,000,000 paragraphs", styledRtf("") .chopped(1) + QStringLiteral("\\par").repeated(5000000) + u'}',
         "It holds more than 100,000 paragraphs."},
        {"40 MB of text", styledRtf("") .chopped(1) + QString(40 * 1000 * 1000, u'x') + u'}', "It is larger than 32 MiB."},
    };
    for (const auto& c : cases) {
        gReportWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepReportWarnings);
        std::unique_ptr<StyledTextElement> element;
        const qint64 grown = PeakMemory::peakGrowth([&] { element = std::make_unique<StyledTextElement>(c.rtf); });
        qInstallMessageHandler(previous);
        EXPECT_EQ(element->Text(), QString()) << c.name;
        ASSERT_EQ(gReportWarnings.size(), 1) << c.name;
        EXPECT_TRUE(gReportWarnings[0].contains(QLatin1String(c.why))) << gReportWarnings[0].toStdString();
        ASSERT_GE(grown, 0);
        EXPECT_LT(grown, 2 * c.rtf.size()) << c.name << ": the peak rose by " << (grown >> 20) << " MB";
    }
}
