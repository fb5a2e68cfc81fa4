/*
 * Turns RTF into a document once, wraps it into lines on demand, and draws those lines as groups
 * of text shapes or as a picture for the PDF export. The wrap, the line heights and the working
 * width are kept between calls, and the order is fixed: position and width first, then the wrap,
 * then one height per line, then drawing. drawSelf and the size getters each start the steps they
 * still lack. Drawing refreshes the working width each time but breaks lines again only when there
 * are none.
 */
#include "report/elements/StyledTextElement.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FormattedText.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextElementPicture.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"

#include <QPainter>
#include <cmath>
#include <optional>

using namespace ReportUnits;

namespace {

// RTF is 7-bit: a character above it goes in as the RTF escape \uN with "?" for readers
// that do not know it.
QByteArray styledRtfBytes(const QString& rtf) {
    QByteArray out;
    out.reserve(rtf.size());
    for (const QChar c : rtf) {
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(qint16(c.unicode())));
            out.append('?');
        }
    }
    return out;
}

std::unique_ptr<FTHeadlessOwner> styledReadRtf(const QString& rtf) {
    // Made outside the try, so a failed read still returns an owner and the constructors do not
    // throw for bad RTF.
    auto owner = std::make_unique<FTHeadlessOwner>(0);
    try {
        // Held to the editor's paste limits, each character at least one byte of RTF: a
        // document costs many times its text, so past them nothing is read. The RTF is
        // judged before it is prepared (which adds blanks but no paragraph) and its size
        // again after.
        QString why = FormattedText::whyBytesExceedLimits(rtf.size());
        QByteArray bytes;
        if (why.isEmpty()) {
            bytes = styledRtfBytes(rtf);
            why = FormattedText::whyRtfExceedsLimits(bytes);
        }
        if (why.isEmpty()) {
            bytes = StyledText_PrepareRtf(bytes);
            why = FormattedText::whyBytesExceedLimits(bytes.size());
        }
        if (!why.isEmpty()) throw UnsupportedFormatException(QStringLiteral("The styled text was not read. ") + why);
        owner->getDoc()->setRTF(bytes);
    } catch (...) {
        // An RTF the reader cannot read, or past the limits, leaves an empty text.
        reportSwallowedFailure("StyledTextElement.Constructor");
    }
    return owner;
}

}  // namespace

StyledTextElement::StyledTextElement(const QString& rtf) : mStyledText(styledReadRtf(rtf)) {}

StyledTextElement::StyledTextElement(double leftMM, double topMM, const QString& rtf) : mStyledText(styledReadRtf(rtf)) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
}

StyledTextElement::StyledTextElement(const StyledTextElement* source) : PrintElement(source) {
    if (!source || !source->mStyledText)
        return;
    // Only the document, the width and the fixed height are taken over. The wrapped lines, their
    // heights and the working width are not, so the copy breaks its lines afresh.
    mStyledText = std::make_unique<FTHeadlessOwner>(0);
    mStyledText->copyDocument(*source->mStyledText->getDoc());
    Width_Pixel = source->Width_Pixel;
    mHeightRequirement = source->mHeightRequirement;
}

// Defined here because the header only declares FTHeadlessOwner, and the unique_ptr needs the
// whole type to delete it.
StyledTextElement::~StyledTextElement() = default;

const FTHeadlessOwner& StyledTextElement::styledText() const {
    if (!mStyledText)
        throw NilObjectException(QStringLiteral("A styled text of the report has no text."));
    return *mStyledText;
}

double StyledTextElement::Width_MM() const { return PixelToMM(Width_Pixel); }
void StyledTextElement::setWidth_MM(double mm) { Width_Pixel = MMToPixel(mm); }
double StyledTextElement::Width_Inch() const { return PixelToInch(Width_Pixel); }
void StyledTextElement::setWidth_Inch(double inches) { Width_Pixel = InchToPixel(inches); }

double StyledTextElement::Height_Pixel() {
    // A fixed height returns without wrapping. Otherwise the first call wraps at the width of that
    // moment, and the lines keep those breaks.
    if (mDrawnHeight() == 0)
        CalculateLineHeights();
    return mDrawnHeight();
}
double StyledTextElement::Height_MM() { return PixelToMM(Height_Pixel()); }
void StyledTextElement::setHeight_MM(double mm) { setHeight_Pixel(MMToPixel(mm)); }
double StyledTextElement::Height_Inch() { return PixelToInch(Height_Pixel()); }
void StyledTextElement::setHeight_Inch(double inches) { setHeight_Pixel(InchToPixel(inches)); }

// Written afresh by the document, so it need not match the string given to the constructor.
// Latin-1 maps each byte to one character.
QString StyledTextElement::RTFData() const { return QString::fromLatin1(styledText().getDoc()->getRTF()); }

QString StyledTextElement::Text() const {
    return Text::convertLineEndings(styledText().getDoc()->getText(), u"\r\n");
}

double StyledTextElement::Text_WidthPixel() {
    // A width set after the wrap shows here only once drawSelf has taken it over.
    if (mDrawnWidth == 0)
        Text_Wrap();
    return mDrawnWidth;
}

const std::vector<std::vector<StyledTextEntry>>& StyledTextElement::wrappedLines() const {
    // A static empty list, so that a reference can be returned before the first wrap. References
    // into the real lines end with the next Text_Wrap.
    static const std::vector<std::vector<StyledTextEntry>> none;
    return mWrappedText ? mWrappedText->lines : none;
}

const std::vector<int>& StyledTextElement::alignments() const {
    static const std::vector<int> none;
    return mWrappedText ? mWrappedText->alignments : none;
}

void StyledTextElement::rtf_translate_Property_To_PropertyPx() {
    const PrintGlobals& g = PrintGlobals::instance();
    // Must run before applyDefaultWidth, which reads mDrawnLeft. It also puts mDrawnWidth back to
    // Width_Pixel, so an earlier default width is worked out again for the present position.
    mDrawnLeft = Left_Pixel + g.mLeftBorder;
    mDrawnTop = Top_Pixel + g.mTopBorder;
    mDrawnWidth = Width_Pixel;
}

void StyledTextElement::applyDefaultWidth() {
    const PrintGlobals& g = PrintGlobals::instance();
    // With a page width of 800, a right border of 40 and a drawn left of 60, the width becomes
    // 700.
    if (mDrawnWidth == 0)
        mDrawnWidth = double(g.mPageWidth) - g.mRightBorder - mDrawnLeft;
}

double StyledTextElement::mDrawnHeight() const {
    // Zero or a negative value counts as no fixed height. Lines of 15 and 20 then give 37; the 2
    // spare pixels also keep rounding in drawLines from dropping the last line.
    if (mHeightRequirement > 0)
        return mHeightRequirement;
    double sum = 0;
    for (double h : mLineHeight)
        sum += h;
    return sum > 0 ? sum + 2 : 0.0;
}

void StyledTextElement::Text_Wrap() {
    rtf_translate_Property_To_PropertyPx();
    applyDefaultWidth();
    mWrappedText.emplace();
    const FTHeadlessOwner& owner = styledText();
    // One table a run: entries of a run share it.
    const ReportStyleRun* lastRun = nullptr;
    // Holds the table while the wrap uses the returned reference. Runs are told apart by address,
    // which works because the paragraphs, and so their runs, live until the whole assignment is
    // done.
    std::shared_ptr<TextAdvanceTable> table;
    *mWrappedText = StyledText_WrapLines(StyledText_Paragraphs(*owner.getDoc()), mDrawnWidth,
                                          [&](const ReportStyleRun& run) -> TextAdvanceTable& {
                                              if (&run != lastRun || !table) {
                                                  ReportFont font;
                                                  font.AssignStyle(&run);
                                                  table = TextAdvance_TableFor(font, true);
                                                  lastRun = &run;
                                              }
                                              return *table;
                                          });
}

void StyledTextElement::CalculateLineHeights() {
    if (!mWrappedText)
        Text_Wrap();
    mLineHeight.clear();
    for (const auto& line : mWrappedText->lines) {
        // Starting at 0, the largest font decides: entries of 12 and 18 make a line of 18. A line
        // without entries has height 0.
        double height = 0;
        for (const StyledTextEntry& entry : line)
            height = std::max(height, TextHeight(*entry.run));
        mLineHeight.push_back(height);
    }
}

void StyledTextElement::drawSelf() {
    rtf_translate_Property_To_PropertyPx();
    applyDefaultWidth();
    if (!mWrappedText || mWrappedText->lines.empty()) {
        Text_Wrap();
        CalculateLineHeights();
    }
    // Text_WidthPixel wraps without measuring heights, so lines may exist while mLineHeight is
    // still empty; drawLines reads both by the same index.
    if (mLineHeight.size() != mWrappedText->lines.size())
        CalculateLineHeights();
    if (!mExporting) {
        drawLines(nullptr);
        return;
    }
    ReportExportFilter& filter = exportFilter();
    filter.onData(this, mDrawnLeft, mDrawnTop);
    if (!filter.IsPDFExport()) {
        drawLines(nullptr);
        return;
    }
    // The PDF export takes the lines as a picture at 288 dpi; the scope gives back the
    // export's resolution on every path.
    DpiScope dpi(288);
    // drawLines reads printScale() again while the scope is still alive, so the picture's size and
    // the shapes use one factor. At a factor of 4, a width of 200 gives 812 pixels, the 3 spare
    // pixels included.
    const double s = printScale();
    QImage picture = ReportPictures::newTransparent(qint64((mDrawnWidth + 3) * s), qint64((mDrawnHeight() + 3) * s));
    drawLines(&picture);
    TextElement_ExportPicture(mCurrentFilter, picture, Left_Pixel, Top_Pixel);
}

void StyledTextElement::drawLines(QImage* picture) {
    const double s = printScale();
    // Everything below is in scaled pixels. With a fixed height of 40 and three lines of 18, two
    // are drawn (36) and the third, reaching 54, ends the loop.
    const double height = mDrawnHeight() * s;
    std::optional<QPainter> painter;
    // Without a usable picture there is no painter, and the loop runs without drawing. The painter
    // ends with this method, before drawSelf hands the picture on.
    if (picture && !picture->isNull())
        painter.emplace(picture);
    ReportFont font;
    double y = s * mDrawnTop;
    const auto& lines = mWrappedText->lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double h = mLineHeight[i] * s;
        // A line that ends exactly at the element's height is drawn; one below it is not.
        if ((y + h) - s * mDrawnTop > height)
            break;
        auto group = std::make_shared<Group2D>();
        double x = 0;
        for (const StyledTextEntry& entry : lines[i]) {
            font.AssignStyle(entry.run.get());
            auto shape = std::make_shared<StringShape>();
            shape->Text = entry.text;
            shape->Bold = font.Bold;
            shape->Italic = font.Italic;
            shape->Underline = font.Underline;
            shape->TextFont = font.FontName;
            shape->TextSize = double(font.FontSize) * s;
            shape->FillColor = getPercentageColor(font.FontColor, BrightNess, true);
            // The width is already in scaled pixels, so x and w are not multiplied by s again.
            const double w = StringWidth(entry.text, &font, mIsPrinting, false);
            // All entries of a line stand on one baseline, h below the line's top, whatever their
            // font sizes.
            shape->Y = h;
            // StringShape is anchored at its centre by default, so X is the middle of the entry:
            // widths of 30 and 20 give 15 and 40.
            shape->X = x + w / 2;
            x += w;
            group->Append(shape);
        }
        // Centred (2) or right-aligned (3); any other alignment counts as left.
        const int alignment = mWrappedText->alignments[i];
        // For a width of 200, a factor of 2 and a line of 100, the offset is 150 when centred and
        // 300 when right-aligned. A line wider than the box gets a negative offset and sticks out
        // to the left.
        double offset = 0;
        if (alignment == 2)
            offset = (mDrawnWidth / 2) * s - x / 2;
        else if (alignment == 3)
            offset = s * mDrawnWidth - x;
        if (picture) {
            // The picture's origin is the element's own corner, so the page position is taken out
            // here; TextElement_ExportPicture gets it separately.
            group->Y = y - s * mDrawnTop;
            group->X = offset;
            if (painter)
                ShapeRenderer::draw(*painter, *group);
        } else {
            group->Y = y;
            group->X = s * mDrawnLeft + offset;
            Append(group);
        }
        y += h;
    }
}
