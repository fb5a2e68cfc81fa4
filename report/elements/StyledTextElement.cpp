#include "report/elements/StyledTextElement.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "report/elements/CQULExport_Filter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextElementPicture.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/modPrintingGlobals.h"

#include <QPainter>
#include <cmath>
#include <optional>

using namespace modPrintingGlobals;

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
    auto owner = std::make_unique<FTHeadlessOwner>(0);
    try {
        owner->getDoc()->setRTF(StyledText_PrepareRtf(styledRtfBytes(rtf)));
    } catch (...) {
        // An RTF the reader cannot read leaves an empty text.
        reportSwallowedFailure("CQULRtf.Constructor");
    }
    return owner;
}

}  // namespace

CQULRtf::CQULRtf(const QString& rtf) : esText(styledReadRtf(rtf)) {}

CQULRtf::CQULRtf(double leftMM, double topMM, const QString& rtf) : esText(styledReadRtf(rtf)) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
}

CQULRtf::CQULRtf(const CQULRtf* source) : CQULPrintElement(source) {
    if (!source || !source->esText)
        return;
    esText = std::make_unique<FTHeadlessOwner>(0);
    esText->copyDocument(*source->esText->getDoc());
    Width_Pixel = source->Width_Pixel;
    edHeightRequirement = source->edHeightRequirement;
}

CQULRtf::~CQULRtf() = default;

const FTHeadlessOwner& CQULRtf::styledText() const {
    if (!esText)
        throw NilObjectException(QStringLiteral("CQULRtf has no styled text"));
    return *esText;
}

double CQULRtf::Width_MM() const { return PixelToMM(Width_Pixel); }
void CQULRtf::setWidth_MM(double mm) { Width_Pixel = MMToPixel(mm); }
double CQULRtf::Width_Inch() const { return PixelToInch(Width_Pixel); }
void CQULRtf::setWidth_Inch(double inches) { Width_Pixel = InchToPixel(inches); }

double CQULRtf::Height_Pixel() {
    if (edHeight() == 0)
        CalculateLineHeights();
    return edHeight();
}
double CQULRtf::Height_MM() { return PixelToMM(Height_Pixel()); }
void CQULRtf::setHeight_MM(double mm) { setHeight_Pixel(MMToPixel(mm)); }
double CQULRtf::Height_Inch() { return PixelToInch(Height_Pixel()); }
void CQULRtf::setHeight_Inch(double inches) { setHeight_Pixel(InchToPixel(inches)); }

QString CQULRtf::RTFData() const { return QString::fromLatin1(styledText().getDoc()->getRTF()); }

QString CQULRtf::Text() const {
    return Text::convertLineEndings(styledText().getDoc()->getText(), u"\r\n");
}

double CQULRtf::Text_WidthPixel() {
    if (edWidth == 0)
        Text_Wrap();
    return edWidth;
}

const std::vector<std::vector<StyledTextEntry>>& CQULRtf::wrappedLines() const {
    static const std::vector<std::vector<StyledTextEntry>> none;
    return esWrappedText ? esWrappedText->lines : none;
}

const std::vector<int>& CQULRtf::alignments() const {
    static const std::vector<int> none;
    return esWrappedText ? esWrappedText->alignments : none;
}

void CQULRtf::rtf_translate_Property_To_PropertyPx() {
    const PrintGlobals& g = PrintGlobals::instance();
    edLeft = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    edTop = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    edWidth = Width_Pixel;
}

void CQULRtf::applyDefaultWidth() {
    const PrintGlobals& g = PrintGlobals::instance();
    if (edWidth == 0)
        edWidth = double(g.giPrint_PageWidth) - g.gdPrint_RightBorder_Pixel - edLeft;
}

double CQULRtf::edHeight() const {
    if (edHeightRequirement > 0)
        return edHeightRequirement;
    double sum = 0;
    for (double h : edLineHeight)
        sum += h;
    return sum > 0 ? sum + 2 : 0.0;
}

void CQULRtf::Text_Wrap() {
    rtf_translate_Property_To_PropertyPx();
    applyDefaultWidth();
    esWrappedText.emplace();
    const FTHeadlessOwner& owner = styledText();
    // One table a run: entries of a run share it.
    const ReportStyleRun* lastRun = nullptr;
    std::shared_ptr<TextAdvanceTable> table;
    *esWrappedText = StyledText_WrapLines(StyledText_Paragraphs(*owner.getDoc()), edWidth,
                                          [&](const ReportStyleRun& run) -> TextAdvanceTable& {
                                              if (&run != lastRun || !table) {
                                                  CQULFont font;
                                                  font.AssignStyle(&run);
                                                  table = TextAdvance_TableFor(font, true);
                                                  lastRun = &run;
                                              }
                                              return *table;
                                          });
}

void CQULRtf::CalculateLineHeights() {
    if (!esWrappedText)
        Text_Wrap();
    edLineHeight.clear();
    for (const auto& line : esWrappedText->lines) {
        double height = 0;
        for (const StyledTextEntry& entry : line)
            height = std::max(height, TextHeight(*entry.run));
        edLineHeight.push_back(height);
    }
}

void CQULRtf::drawSelf() {
    rtf_translate_Property_To_PropertyPx();
    applyDefaultWidth();
    if (!esWrappedText || esWrappedText->lines.empty()) {
        Text_Wrap();
        CalculateLineHeights();
    }
    if (edLineHeight.size() != esWrappedText->lines.size())
        CalculateLineHeights();
    if (!ebExporting) {
        drawLines(nullptr);
        return;
    }
    CQULExport_Filter& filter = checkedDeref(eoCurFilter, "eoCurFilter");
    filter.onData(this, edLeft, edTop);
    if (!filter.IsPDFExport()) {
        drawLines(nullptr);
        return;
    }
    // The PDF export takes the lines as a picture at 288 dpi; the scope gives back the
    // export's resolution on every path.
    DpiScope dpi(288);
    const double s = printScale();
    QImage picture = ReportPictures::newTransparent(qint64((edWidth + 3) * s), qint64((edHeight() + 3) * s));
    drawLines(&picture);
    TextElement_ExportPicture(eoCurFilter, picture, Left_Pixel, Top_Pixel);
}

void CQULRtf::drawLines(QImage* picture) {
    const double s = printScale();
    const double height = edHeight() * s;
    std::optional<QPainter> painter;
    if (picture && !picture->isNull())
        painter.emplace(picture);
    CQULFont font;
    double y = s * edTop;
    const auto& lines = esWrappedText->lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double h = edLineHeight[i] * s;
        // A line that ends exactly at the element's height is drawn; one below it is not.
        if ((y + h) - s * edTop > height)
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
            const double w = f_getStringWidth(entry.text, &font, ebIsPrinting, false);
            shape->Y = h;
            shape->X = x + w / 2;
            x += w;
            group->Append(shape);
        }
        // Centred (2) or right-aligned (3); any other alignment counts as left.
        const int alignment = esWrappedText->alignments[i];
        double offset = 0;
        if (alignment == 2)
            offset = (edWidth / 2) * s - x / 2;
        else if (alignment == 3)
            offset = s * edWidth - x;
        if (picture) {
            group->Y = y - s * edTop;
            group->X = offset;
            if (painter)
                ShapeRenderer::draw(*painter, *group);
        } else {
            group->Y = y;
            group->X = s * edLeft + offset;
            Append(group);
        }
        y += h;
    }
}
