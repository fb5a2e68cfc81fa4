/*
 * Draws a box with optional text, either as shapes appended to the element or as calls to an
 * export filter. A draw first copies the stored fields into working values in element pixels, then
 * boxShape extends zero sizes and scales to device pixels, and the text is placed from that box.
 * This order matters, because the text relies on the extended size and on the box's centre.
 * Subclasses add their own drawing last, through rectangleDrawSelf.
 */
#include "report/elements/RectangleElement.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "report/util/ReportStrings.h"

using namespace ReportUnits;

namespace {
bool rectangleWordIs(const QString& value, const char* word) {
    return QString::compare(value, QLatin1String(word), Qt::CaseInsensitive) == 0;
}
}  // namespace

RectangleElement::RectangleElement() : Font(std::make_shared<ReportFont>()) {}

// The copy gets a font object of its own, so changing one element's font leaves the other's alone.
// A null source returns before a font is made, and such an element can draw a box but no text.
RectangleElement::RectangleElement(const RectangleElement* source) : PrintElement(source) {
    if (!source) return;
    Font = std::make_shared<ReportFont>();
    Width_Pixel = source->Width_Pixel;
    Height_Pixel = source->Height_Pixel;
    BorderColor = source->BorderColor;
    BorderThickness_Pixel = source->BorderThickness_Pixel;
    FillColor = source->FillColor;
    FillRectangle = source->FillRectangle;
    Text = source->Text;
    // Throws when the source has no font, so a source must own one to be copied.
    Font->Assign(source->Font.get());
    TextAlign = source->TextAlign;
    RoundCornerRadius_Pixel = source->RoundCornerRadius_Pixel;
    TextMarginTop_Pixel = source->TextMarginTop_Pixel;
    TextMargin_Pixel = source->TextMargin_Pixel;
}

RectangleElement::RectangleElement(double leftMM, double topMM, double widthMM, double heightMM)
    : Font(std::make_shared<ReportFont>()) {
    // Plain member setters: no subclass's override can run while the base is built.
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    Width_Pixel = MMToPixel(widthMM);
    Height_Pixel = MMToPixel(heightMM);
}

// The pixel fields are the only store. The millimetre and inch accessors convert on each call, so
// a value set in one unit can be read in the other, and a size set to 0 keeps its meaning of
// reaching the border.
double RectangleElement::BorderThickness_MM() const { return PixelToMM(BorderThickness_Pixel); }
void RectangleElement::setBorderThickness_MM(double v) { BorderThickness_Pixel = MMToPixel(v); }
double RectangleElement::BorderThickness_Inch() const { return PixelToInch(BorderThickness_Pixel); }
void RectangleElement::setBorderThickness_Inch(double v) { BorderThickness_Pixel = InchToPixel(v); }
double RectangleElement::Height_MM() const { return PixelToMM(Height_Pixel); }
void RectangleElement::setHeight_MM(double v) { Height_Pixel = MMToPixel(v); }
double RectangleElement::Height_Inch() const { return PixelToInch(Height_Pixel); }
void RectangleElement::setHeight_Inch(double v) { Height_Pixel = InchToPixel(v); }
double RectangleElement::RoundCornerRadius_MM() const { return PixelToMM(RoundCornerRadius_Pixel); }
void RectangleElement::setRoundCornerRadius_MM(double v) { RoundCornerRadius_Pixel = MMToPixel(v); }
double RectangleElement::RoundCornerRadius_Inch() const { return PixelToInch(RoundCornerRadius_Pixel); }
void RectangleElement::setRoundCornerRadius_Inch(double v) { RoundCornerRadius_Pixel = InchToPixel(v); }
double RectangleElement::TextMarginTop_MM() const { return PixelToMM(TextMarginTop_Pixel); }
void RectangleElement::setTextMarginTop_MM(double v) { TextMarginTop_Pixel = MMToPixel(v); }
double RectangleElement::TextMarginTop_Inch() const { return PixelToInch(TextMarginTop_Pixel); }
void RectangleElement::setTextMarginTop_Inch(double v) { TextMarginTop_Pixel = InchToPixel(v); }
double RectangleElement::TextMargin_MM() const { return PixelToMM(TextMargin_Pixel); }
void RectangleElement::setTextMargin_MM(double v) { TextMargin_Pixel = MMToPixel(v); }
double RectangleElement::TextMargin_Inch() const { return PixelToInch(TextMargin_Pixel); }
void RectangleElement::setTextMargin_Inch(double v) { TextMargin_Pixel = InchToPixel(v); }
double RectangleElement::Width_MM() const { return PixelToMM(Width_Pixel); }
void RectangleElement::setWidth_MM(double v) { Width_Pixel = MMToPixel(v); }
double RectangleElement::Width_Inch() const { return PixelToInch(Width_Pixel); }
void RectangleElement::setWidth_Inch(double v) { Width_Pixel = InchToPixel(v); }

bool RectangleElement::InCoordinates(double x, double y) { return boxContains(x, y, Width_Pixel, Height_Pixel); }

bool RectangleElement::InResizeCoordinates(double x, double y, qint64& corner) {
    return boxCornerHit(x, y, Width_Pixel, Height_Pixel, corner);
}

// Must run at the start of each draw: it discards the extended sizes of the draw before, so a
// stored 0 is extended afresh from the current page and borders. Positions gain the border here,
// for example Left_Pixel 10 with a border of 42.52 gives 52.52.
void RectangleElement::Rectangle_Translate_Property_To_PropertyPX() {
    const PrintGlobals& g = PrintGlobals::instance();
    mBorderWidth = BorderThickness_Pixel;
    mDrawnLeft = Left_Pixel + g.mLeftBorder;
    mDrawnTop = Top_Pixel + g.mTopBorder;
    mDrawnHeight = Height_Pixel;
    mDrawnWidth = Width_Pixel;
    // The radius is cut to whole pixels, 3.9 becoming 3. NaN and infinity become 0 because
    // converting them to an integer is undefined.
    mRoundCornerRadius = std::isfinite(RoundCornerRadius_Pixel) ? qint64(std::trunc(RoundCornerRadius_Pixel)) : 0;
    mTextMargin = TextMargin_Pixel;
    mTextMarginTop = TextMarginTop_Pixel;
}

// Needs the working position and border width to be set. With a page width of 842, borders of
// 42.52, a left of 52.52 and a frame of 1, a width of 0 becomes 842 - 42.52 - 52.52 - 2 = 744.96.
// A repeated call gives the same sizes, and nothing is clamped, so a box starting beyond the
// border gets a negative size.
void RectangleElement::extendToBorders() {
    const PrintGlobals& g = PrintGlobals::instance();
    if (mDrawnWidth == 0) mDrawnWidth = double(g.mPageWidth) - g.mRightBorder - mDrawnLeft - 2 * mBorderWidth;
    if (mDrawnHeight == 0) mDrawnHeight = double(g.mPageHeight) - g.mBottomBorder - mDrawnTop - 2 * mBorderWidth;
}

std::shared_ptr<RoundRectShape> RectangleElement::boxShape(const std::optional<Color>& fill) {
    const double s = printScale();
    auto r = std::make_shared<RoundRectShape>();
    r->BorderWidth = s * mBorderWidth;
    r->BorderColor = getPercentageColor(BorderColor, BrightNess, true);
    r->Border = 100;
    r->CornerWidth = r->CornerHeight = double(mRoundCornerRadius) * s;
    r->Fill = fill ? 100 : 0;
    if (fill) r->FillColor = *fill;
    // Has to come before the sizes are scaled, or a stored 0 would give an empty box. It also
    // updates mDrawnWidth and mDrawnHeight, which drawSelf reads afterwards.
    extendToBorders();
    r->Width = s * mDrawnWidth;
    r->Height = s * mDrawnHeight;
    // A shape is positioned by its centre, so half the size is added to the scaled left edge. At
    // 288 dpi the scale is 4: a left of 52.52 and a width of 100 give 200 + 210.08 = 410.08.
    r->X = r->Width / 2 + s * mDrawnLeft;
    r->Y = r->Height / 2 + s * mDrawnTop;
    return r;
}

void RectangleElement::drawSelf() {
    try {
        const double s = printScale();
        Rectangle_Translate_Property_To_PropertyPX();
        auto r = boxShape(FillRectangle ? std::optional<Color>(getPercentageColor(FillColor, BrightNess, true)) : std::nullopt);
        if (mExporting) {
            ReportExportFilter& filter = exportFilter();
            // The filter draws the box from the fields: the extended width for the call.
            const bool extended = Width_Pixel == 0;
            // The scope ends with this block, so the stored 0 returns even when onData throws, and
            // the next draw extends the box again.
            RestoreScope<double> width(Width_Pixel, extended ? mDrawnWidth : Width_Pixel);
            filter.onData(this, mDrawnLeft, mDrawnTop);
        } else {
            Append(r);
        }

        if (!Text.isEmpty()) {
            // Caught below: the box has been drawn or exported by now, but the text and the
            // subclass's drawing are left out.
            if (!Font) throw NilObjectException(QStringLiteral("The text of a rectangle has no font."));
            const bool printing = mIsPrinting;
            // Half the corner radius moves left or right aligned text inwards, clear of the
            // rounding; a radius of 6 adds 3 element pixels.
            const double r2 = double(mRoundCornerRadius) / 2.0;
            const bool centred = rectangleWordIs(TextAlign, "center");
            const bool left = rectangleWordIs(TextAlign, "left");
            // Works out two positions for one piece of text: shapeX is its centre in device
            // pixels, for a drawn shape, and exportX is its left end, for the filter. putText uses
            // one of them.
            auto place = [&](const QString& text, double baseline, double textSize) {
                const double w = StringWidth(text, Font.get(), printing, false);
                double shapeX, exportX;
                if (centred) {
                    shapeX = r->X;
                    exportX = r->X - w / 2;
                } else if (left) {
                    exportX = mDrawnLeft + mTextMargin + r2;
                    // The left edge is scaled first, then half the measured width leads to the
                    // centre: 52.52 at scale 4 with a width of 40 gives 210.08 + 20 = 230.08.
                    shapeX = exportX * s + w / 2;
                } else {
                    exportX = mDrawnLeft + mDrawnWidth - mTextMargin - r2;
                    shapeX = exportX * s - w / 2;
                    // Until here exportX was the right edge, from which shapeX was derived; only
                    // now does it become the left end.
                    exportX -= w;
                }
                putText(text, shapeX, exportX, baseline, textSize);
            };
            const double textSize = double(Font->FontSize) * s;
            // A square box counts as wide and takes its text on one line.
            if (r->Width >= r->Height) {
                // One line: its line ends become blanks, so that what is measured is what is drawn
                // (a measure of several lines gives the longest, a drawn line holds them all).
                QString line = Text;
                // The pair goes first; replaced one by one, "\r\n" would leave two blanks instead
                // of one.
                line.replace(QLatin1String("\r\n"), QLatin1String(" "));
                line.replace(u'\r', u' ');
                line.replace(u'\n', u' ');
                // Y grows downwards, so half the text height below the centre sets the baseline of
                // centred text: a centre of 100 and a height of 40 give 120. A top margin other
                // than 0 is instead an offset of the baseline from the centre.
                const double baseline = mTextMarginTop == 0 ? r->Y + StringHeight(line, Font.get(), printing, false) / 2
                                                             : r->Y + s * mTextMarginTop;
                place(line, baseline, textSize);
            } else {
                int i = 0;
                for (qsizetype k = 0; k < Text.size(); ++k) {
                    qsizetype n = 1;
                    // A character outside the basic plane takes two UTF-16 units, which must stay
                    // together to be drawn as one; an unpaired surrogate is taken alone.
                    if (Text[k].isHighSurrogate() && k + 1 < Text.size() && Text[k + 1].isLowSurrogate()) n = 2;
                    ++i;
                    // Lines are 1.2 text sizes apart, counted in characters and not in UTF-16
                    // units. Size 10 at scale 4 gives steps of 48, so the first baseline lies 48
                    // device pixels below the top of the box.
                    place(Text.mid(k, n), textSize * 1.2 * i + s * mDrawnTop, textSize);
                    k += n - 1;
                }
            }
        }
        // Runs last so that subclasses draw over box and text, while the working values still hold
        // this draw's sizes.
        rectangleDrawSelf();
    } catch (...) {
        // Failures of the filter, of measuring and of a subclass's drawing all end here, so the
        // caller carries on without an exception.
        reportSwallowedFailure("RectangleElement.Event_drawSelf");
    }
}

// Font must not be null, which drawSelf checks before placing text. The filter takes the size from
// the font itself, so textSize serves the drawn shape only.
void RectangleElement::putText(const QString& text, double shapeX, double exportX, double baseline, double textSize) {
    if (mExporting) {
        exportFilter().onText(this, text, exportX, baseline, Font.get(), 0);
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
