/*
 * Draws a box with optional fill, rounded corners and text, either as shapes or through an export
 * filter. drawSelf first copies the stored pixel sizes into the working fields, with the page
 * borders added to the position; boxShape then stretches zero sizes and makes the shape, so this
 * order must hold. Text is placed from that shape and those fields, and putText sends each piece
 * to the filter or to a StringShape. rectangleDrawSelf is called last.
 */
#include "report/elements/CQULRectangle.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "report/elements/CQULExport_Filter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/util/modStrings.h"

using namespace modPrintingGlobals;

namespace {
bool rectangleWordIs(const QString& value, const char* word) {
    return QString::compare(value, QLatin1String(word), Qt::CaseInsensitive) == 0;
}
}  // namespace

CQULRectangle::CQULRectangle() : Font(std::make_shared<CQULFont>()) {}

CQULRectangle::CQULRectangle(const CQULRectangle* source) : CQULPrintElement(source) {
    if (!source) return;
    // The copy gets a font object of its own, which Assign fills, so the two rectangles do not
    // share one.
    Font = std::make_shared<CQULFont>();
    Width_Pixel = source->Width_Pixel;
    Height_Pixel = source->Height_Pixel;
    BorderColor = source->BorderColor;
    BorderThickness_Pixel = source->BorderThickness_Pixel;
    FillColor = source->FillColor;
    FillRectangle = source->FillRectangle;
    Text = source->Text;
    Font->Assign(source->Font.get());
    TextAlign = source->TextAlign;
    RoundCornerRadius_Pixel = source->RoundCornerRadius_Pixel;
    TextMarginTop_Pixel = source->TextMarginTop_Pixel;
    TextMargin_Pixel = source->TextMargin_Pixel;
}

CQULRectangle::CQULRectangle(double leftMM, double topMM, double widthMM, double heightMM)
    : Font(std::make_shared<CQULFont>()) {
    // Plain member setters: no subclass's override can run while the base is built.
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    Width_Pixel = MMToPixel(widthMM);
    Height_Pixel = MMToPixel(heightMM);
}

// Pixels are the one stored unit; the millimetre and inch methods convert on each call, so a value
// set in one unit shows in the other too.
double CQULRectangle::BorderThickness_MM() const { return PixelToMM(BorderThickness_Pixel); }
void CQULRectangle::setBorderThickness_MM(double v) { BorderThickness_Pixel = MMToPixel(v); }
double CQULRectangle::BorderThickness_Inch() const { return PixelToInch(BorderThickness_Pixel); }
void CQULRectangle::setBorderThickness_Inch(double v) { BorderThickness_Pixel = InchToPixel(v); }
double CQULRectangle::Height_MM() const { return PixelToMM(Height_Pixel); }
void CQULRectangle::setHeight_MM(double v) { Height_Pixel = MMToPixel(v); }
double CQULRectangle::Height_Inch() const { return PixelToInch(Height_Pixel); }
void CQULRectangle::setHeight_Inch(double v) { Height_Pixel = InchToPixel(v); }
double CQULRectangle::RoundCornerRadius_MM() const { return PixelToMM(RoundCornerRadius_Pixel); }
void CQULRectangle::setRoundCornerRadius_MM(double v) { RoundCornerRadius_Pixel = MMToPixel(v); }
double CQULRectangle::RoundCornerRadius_Inch() const { return PixelToInch(RoundCornerRadius_Pixel); }
void CQULRectangle::setRoundCornerRadius_Inch(double v) { RoundCornerRadius_Pixel = InchToPixel(v); }
double CQULRectangle::TextMarginTop_MM() const { return PixelToMM(TextMarginTop_Pixel); }
void CQULRectangle::setTextMarginTop_MM(double v) { TextMarginTop_Pixel = MMToPixel(v); }
double CQULRectangle::TextMarginTop_Inch() const { return PixelToInch(TextMarginTop_Pixel); }
void CQULRectangle::setTextMarginTop_Inch(double v) { TextMarginTop_Pixel = InchToPixel(v); }
double CQULRectangle::TextMargin_MM() const { return PixelToMM(TextMargin_Pixel); }
void CQULRectangle::setTextMargin_MM(double v) { TextMargin_Pixel = MMToPixel(v); }
double CQULRectangle::TextMargin_Inch() const { return PixelToInch(TextMargin_Pixel); }
void CQULRectangle::setTextMargin_Inch(double v) { TextMargin_Pixel = InchToPixel(v); }
double CQULRectangle::Width_MM() const { return PixelToMM(Width_Pixel); }
void CQULRectangle::setWidth_MM(double v) { Width_Pixel = MMToPixel(v); }
double CQULRectangle::Width_Inch() const { return PixelToInch(Width_Pixel); }
void CQULRectangle::setWidth_Inch(double v) { Width_Pixel = InchToPixel(v); }

bool CQULRectangle::InCoordinates(double x, double y) { return boxContains(x, y, Width_Pixel, Height_Pixel); }

bool CQULRectangle::InResizeCoordinates(double x, double y, qint64& corner) {
    return boxCornerHit(x, y, Width_Pixel, Height_Pixel, corner);
}

void CQULRectangle::Rectangle_Translate_Property_To_PropertyPX() {
    const PrintGlobals& g = PrintGlobals::instance();
    edBorderWidth = BorderThickness_Pixel;
    edLeft = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    edTop = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    edHeight = Height_Pixel;
    edWidth = Width_Pixel;
    // The radius loses its fraction, 4.9 becoming 4; NaN or infinity becomes 0, because converting
    // those to an integer is undefined.
    eiRoundCornerRadius = std::isfinite(RoundCornerRadius_Pixel) ? qint64(std::trunc(RoundCornerRadius_Pixel)) : 0;
    edTextMargin = TextMargin_Pixel;
    edTextMarginTop = TextMarginTop_Pixel;
}

void CQULRectangle::extendToBorders() {
    const PrintGlobals& g = PrintGlobals::instance();
    // Size 0 means up to the page border: page width 600, right border 20, left edge 50 and border
    // width 1 give 600 - 20 - 50 - 2 = 528. The result goes into the working field, so Width_Pixel
    // stays 0 and the next redraw stretches again.
    if (edWidth == 0) edWidth = double(g.giPrint_PageWidth) - g.gdPrint_RightBorder_Pixel - edLeft - 2 * edBorderWidth;
    if (edHeight == 0) edHeight = double(g.giPrint_PageHeight) - g.gdPrint_BottomBorder_Pixel - edTop - 2 * edBorderWidth;
}

std::shared_ptr<RoundRectShape> CQULRectangle::boxShape(const std::optional<Color>& fill) {
    const double s = printScale();
    auto r = std::make_shared<RoundRectShape>();
    r->BorderWidth = s * edBorderWidth;
    r->BorderColor = getPercentageColor(BorderColor, BrightNess, true);
    r->Border = 100;
    r->CornerWidth = r->CornerHeight = double(eiRoundCornerRadius) * s;
    r->Fill = fill ? 100 : 0;
    if (fill) r->FillColor = *fill;
    // Has to come before the sizes and the middle are computed, or a zero size would reach the
    // shape.
    extendToBorders();
    r->Width = s * edWidth;
    r->Height = s * edHeight;
    // X and Y are the middle of the box: left 10 and width 100 at scale 1 give 60.
    r->X = r->Width / 2 + s * edLeft;
    r->Y = r->Height / 2 + s * edTop;
    return r;
}

void CQULRectangle::drawSelf() {
    try {
        const double s = printScale();
        Rectangle_Translate_Property_To_PropertyPX();
        // Needed for an export as well, although the shape is not appended then: the call
        // stretches edWidth and edHeight, and the text is placed by the shape's middle.
        auto r = boxShape(FillRectangle ? std::optional<Color>(getPercentageColor(FillColor, BrightNess, true)) : std::nullopt);
        if (ebExporting) {
            if (!eoCurFilter) throwNilObject("eoCurFilter");
            // The filter draws the box from the fields: the extended width for the call.
            const bool extended = Width_Pixel == 0;
            RestoreScope<double> width(Width_Pixel, extended ? edWidth : Width_Pixel);
            eoCurFilter->onData(this, edLeft, edTop);
        } else {
            Append(r);
        }

        if (!Text.isEmpty()) {
            if (!Font) throwNilObject("Font");
            const bool printing = ebIsPrinting;
            const double r2 = double(eiRoundCornerRadius) / 2.0;
            const bool centred = rectangleWordIs(TextAlign, "center");
            const bool left = rectangleWordIs(TextAlign, "left");
            // Turns one piece of text into two horizontal positions: shapeX is the middle of the
            // text for a shape, exportX its left edge for the filter.
            auto place = [&](const QString& text, double baseline, double textSize) {
                const double w = f_getStringWidth(text, Font.get(), printing, false);
                double shapeX, exportX;
                if (centred) {
                    shapeX = r->X;
                    exportX = r->X - w / 2;
                } else if (left) {
                    exportX = edLeft + edTextMargin + r2;
                    shapeX = exportX * s + w / 2;
                } else {
                    // Any other alignment, an empty one included, counts as right. Left 10, width
                    // 100, margin 2 and r2 5 put the right edge at 103; a text 40 wide at scale 1
                    // has its middle at 83 and its left edge at 63.
                    exportX = edLeft + edWidth - edTextMargin - r2;
                    shapeX = exportX * s - w / 2;
                    exportX -= w;
                }
                putText(text, shapeX, exportX, baseline, textSize);
            };
            const double textSize = double(Font->FontSize) * s;
            // A box at least as wide as high holds one line; a higher one gets its characters
            // stacked one below the other.
            if (r->Width >= r->Height) {
                // One line: its line ends become blanks, so that what is measured is what is drawn
                // (a measure of several lines gives the longest, a drawn line holds them all).
                QString line = Text;
                line.replace(QLatin1String("\r\n"), QLatin1String(" "));
                line.replace(u'\r', u' ');
                line.replace(u'\n', u' ');
                // r->Y is the middle of the box. Without a top margin the baseline lies half the
                // text height below it, so middle 50 and height 12 give 56; otherwise the margin
                // is counted from the middle.
                const double baseline = edTextMarginTop == 0 ? r->Y + f_getStringHeight(line, Font.get(), printing, false) / 2
                                                             : r->Y + s * edTextMarginTop;
                place(line, baseline, textSize);
            } else {
                int i = 0;
                for (qsizetype k = 0; k < Text.size(); ++k) {
                    qsizetype n = 1;
                    // A character made of two UTF-16 units stays together, as neither half is a
                    // character by itself; the loop then skips the second unit.
                    if (Text[k].isHighSurrogate() && k + 1 < Text.size() && Text[k + 1].isLowSurrogate()) n = 2;
                    ++i;
                    // i counts from 1, so the first baseline is already 1.2 text sizes below the
                    // top: size 10, scaled top 20 and the third character give 36 + 20 = 56.
                    place(Text.mid(k, n), textSize * 1.2 * i + s * edTop, textSize);
                    k += n - 1;
                }
            }
        }
        rectangleDrawSelf();
    } catch (...) {
        reportSwallowedFailure("CQULRectangle.Event_drawSelf");
    }
}

void CQULRectangle::putText(const QString& text, double shapeX, double exportX, double baseline, double textSize) {
    if (ebExporting) {
        if (!eoCurFilter) throwNilObject("eoCurFilter");
        // The filter gets the font object and the left edge; returning after it keeps an export
        // from adding text shapes.
        eoCurFilter->onText(this, text, exportX, baseline, Font.get(), 0);
        return;
    }
    auto t = std::make_shared<StringShape>();
    t->Text = text;
    t->FillColor = getPercentageColor(Font->FontColor, BrightNess, true);
    t->Fill = 100;
    t->TextFont = Font->FontName;
    t->TextSize = textSize;
    t->Underline = Font->Underline;
    t->Bold = Font->Bold;
    t->Italic = Font->Italic;
    t->X = shapeX;
    t->Y = baseline;
    Append(t);
}
