/*
 * Draws one line as a curve shape or a row of dots, hands it to an export filter and answers hit
 * tests on it. Each draw first copies the properties into working members and fills in defaults
 * there, so the properties stay as set. The hit tests and the dot export read those members and so
 * rely on an earlier draw; the hit tests start one themselves. In an export a dotted line goes to
 * the filter once as a whole, and the filter can call back for its dots.
 */
#include "report/elements/LineElement.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/OvalElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/ReportUnits.h"

using namespace ReportUnits;

LineElement::LineElement(const LineElement* source) : PrintElement(source) {
    if (!source) return;
    Length_Pixel = source->Length_Pixel;
    Thickness_Pixel = source->Thickness_Pixel;
    LineColor = source->LineColor;
    LineStyle = source->LineStyle;
    Straight = source->Straight;
    DotSpace_Pixel = source->DotSpace_Pixel;
    // The end point is read only for a free line; horizontal, vertical and diagonal lines work
    // theirs out from the length at each draw.
    if (QString::compare(Straight, QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        LeftEnd_Pixel = source->LeftEnd_Pixel;
        TopEnd_Pixel = source->TopEnd_Pixel;
    }
}

LineElement::LineElement(double leftMM, double topMM, double lengthMM, double thicknessMM) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    Length_Pixel = MMToPixel(lengthMM);
    Thickness_Pixel = MMToPixel(thicknessMM);
    // Needed because the default "none" would make a free line, which ignores the length set
    // above.
    Straight = QStringLiteral("horizontal");
}

// Each pair converts from and to the one stored pixel value, so setting millimetres also changes
// what the inch getter reports.
double LineElement::DotSpace_MM() const { return PixelToMM(DotSpace_Pixel); }
void LineElement::setDotSpace_MM(double v) { DotSpace_Pixel = MMToPixel(v); }
double LineElement::DotSpace_Inch() const { return PixelToInch(DotSpace_Pixel); }
void LineElement::setDotSpace_Inch(double v) { DotSpace_Pixel = InchToPixel(v); }
double LineElement::LeftEnd_MM() const { return PixelToMM(LeftEnd_Pixel); }
void LineElement::setLeftEnd_MM(double v) { LeftEnd_Pixel = MMToPixel(v); }
double LineElement::LeftEnd_Inch() const { return PixelToInch(LeftEnd_Pixel); }
void LineElement::setLeftEnd_Inch(double v) { LeftEnd_Pixel = InchToPixel(v); }
double LineElement::Length_MM() const { return PixelToMM(Length_Pixel); }
void LineElement::setLength_MM(double v) { Length_Pixel = MMToPixel(v); }
double LineElement::Length_Inch() const { return PixelToInch(Length_Pixel); }
void LineElement::setLength_Inch(double v) { Length_Pixel = InchToPixel(v); }
double LineElement::Thickness_MM() const { return PixelToMM(Thickness_Pixel); }
void LineElement::setThickness_MM(double v) { Thickness_Pixel = MMToPixel(v); }
double LineElement::Thickness_Inch() const { return PixelToInch(Thickness_Pixel); }
void LineElement::setThickness_Inch(double v) { Thickness_Pixel = InchToPixel(v); }
double LineElement::TopEnd_MM() const { return PixelToMM(TopEnd_Pixel); }
void LineElement::setTopEnd_MM(double v) { TopEnd_Pixel = MMToPixel(v); }
double LineElement::TopEnd_Inch() const { return PixelToInch(TopEnd_Pixel); }
void LineElement::setTopEnd_Inch(double v) { TopEnd_Pixel = InchToPixel(v); }

LineElement::Orientation LineElement::orientation() const {
    // Words match ignoring case, as everywhere in the element layer.
    auto is = [this](const char* word) { return QString::compare(Straight, QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("horizontal")) return Orientation::Horizontal;
    if (is("vertical")) return Orientation::Vertical;
    if (is("diagonal left-right")) return Orientation::DiagonalLeftRight;
    if (is("diagonal right-left")) return Orientation::DiagonalRightLeft;
    return Orientation::Free;
}

bool LineElement::IsDotted() const {
    const Orientation o = orientation();
    return LineStyle == 2 && (o == Orientation::Horizontal || o == Orientation::Vertical);
}

// Positions gain the page borders here (Left_Pixel 10 with a border of 50 is drawn at 60), lengths
// do not. Must run before each draw, since drawing overwrites mLength and mDotSpace with their
// defaults.
void LineElement::Line_translate_Property_To_PropertyPx() {
    const PrintGlobals& g = PrintGlobals::instance();
    mDrawnLeft = Left_Pixel + g.mLeftBorder;
    mDrawnTop = Top_Pixel + g.mTopBorder;
    mLength = Length_Pixel;
    mThickness = Thickness_Pixel;
    mDotSpace = DotSpace_Pixel;
    mLeftEnd = LeftEnd_Pixel + g.mLeftBorder;
    mTopEnd = TopEnd_Pixel + g.mTopBorder;
}

void LineElement::drawSelf() {
    try {
        const PrintGlobals& g = PrintGlobals::instance();
        const double s = printScale();
        Line_translate_Property_To_PropertyPx();
        RemoveAll();
        if (IsDotted()) {
            DrawDottedLine();
        } else {
            const Color c = getPercentageColor(LineColor, BrightNess, true);
            auto curve = std::make_shared<CurveShape>();
            curve->BorderWidth = s * mThickness;
            curve->Border = 100;
            curve->BorderColor = c;
            curve->Fill = 100;
            curve->FillColor = c;
            curve->Order = 0;
            curve->X = s * mDrawnLeft;
            curve->Y = s * mDrawnTop;
            const double W = double(g.mPageWidth), H = double(g.mPageHeight);
            const double x0 = mDrawnLeft, y0 = mDrawnTop;
            double endX = mLeftEnd, endY = mTopEnd;
            switch (orientation()) {
            case Orientation::Horizontal:
                // The default goes to mLength, not Length_Pixel, so it follows a later change of
                // page or borders. With a page 600 wide, a right border of 50 and x0 at 80 it is
                // 470. A length that was set is used as it stands.
                if (mLength == 0) mLength = W - g.mRightBorder - x0;
                endX = x0 + mLength;
                endY = y0;
                break;
            case Orientation::Vertical:
                if (mLength == 0) mLength = H - g.mBottomBorder - y0;
                endX = x0;
                endY = y0 + mLength;
                break;
            case Orientation::DiagonalLeftRight:
                // The smaller room wins, so the line keeps its 45 degrees and stays within both
                // borders: 300 to the right and 500 down give 300.
                if (mLength == 0) mLength = std::min(W - g.mRightBorder - x0, H - g.mBottomBorder - y0);
                endX = x0 + mLength;
                endY = y0 + mLength;
                break;
            case Orientation::DiagonalRightLeft:
                // This diagonal runs leftwards from its origin, so its default length is the
                // distance back to the left border.
                if (mLength == 0) mLength = x0 - g.mLeftBorder;
                endX = x0 - mLength;
                endY = y0 + mLength;
                break;
            case Orientation::Free:
                break;
            }
            curve->X2 = s * endX;
            curve->Y2 = s * endY;
            if (mExporting) {
                ReportExportFilter& filter = exportFilter();
                // The filter gets only the element, so the computed end, page borders included,
                // stands in the public end properties during onData. The scopes put the stored
                // values back afterwards, even when the filter throws.
                RestoreScope<double> leftEnd(LeftEnd_Pixel, curve->X2);
                RestoreScope<double> topEnd(TopEnd_Pixel, curve->Y2);
                filter.onData(this, mDrawnLeft, mDrawnTop);
            } else {
                Append(curve);
            }
        }
        lineDrawSelf();
    } catch (...) {
        reportSwallowedFailure("LineElement.Event_drawSelf");
    }
}

void LineElement::DrawDottedLine() {
    const PrintGlobals& g = PrintGlobals::instance();
    const double s = printScale();
    const Orientation o = orientation();
    if (o == Orientation::Horizontal || o == Orientation::Vertical) {
        const double room = o == Orientation::Horizontal ? double(g.mPageWidth) - g.mRightBorder - mDrawnLeft
                                                         : double(g.mPageHeight) - g.mBottomBorder - mDrawnTop;
        // A dotted line is cut at the border even when its length was set. An origin beyond the
        // border makes the room negative, and then no dot is drawn.
        mLength = mLength == 0 ? room : std::min(mLength, room);
        if (mDotSpace == 0) mDotSpace = 2 * mThickness;
        // The index of the last dot, before truncation. Length 100 and spacing 2 give 49, so 50
        // dots; a length of 1 gives -0.5, truncated to 0, so one dot. A spacing still 0 here (no
        // thickness either) gives -1 and no dots, which avoids a division by zero.
        const double steps = mDotSpace != 0 ? mLength / mDotSpace - 1 : -1;
        // At most kMaxDots dots; a NaN or endless length draws none.
        const qint64 last = std::isfinite(steps) ? qint64(std::trunc(std::min(steps, double(kMaxDots - 1)))) : -1;
        const Color c = getPercentageColor(LineColor, BrightNess, true);
        for (qint64 j = 0; j <= last; ++j) {
            auto dot = std::make_shared<OvalShape>();
            dot->Border = 0;
            dot->BorderWidth = 0;
            dot->FillColor = c;
            dot->Fill = 100;
            dot->Width = dot->Height = s * mThickness;
            if (o == Orientation::Horizontal) {
                // An oval shape is placed by its centre, hence the half width. At scale 1, a left
                // of 30, thickness 4 and spacing 8 put the centres at 32, 40, 48.
                dot->X = dot->Width / 2 + s * (mDrawnLeft + double(j) * mDotSpace);
                dot->Y = dot->Height / 2 + s * mDrawnTop;
            } else {
                dot->X = dot->Width / 2 + s * mDrawnLeft;
                dot->Y = dot->Height / 2 + s * (mDrawnTop + double(j) * mDotSpace);
            }
            if (mExporting_Internal) {
                OvalElement oval;
                oval.BorderThickness_Pixel = 0;
                // Turns the centre back into a left edge and takes the border off, because the
                // oval adds the border again when it draws. This holds only at scale 1, which the
                // 72 dpi set by ExportDottedLineTo provides.
                oval.Left_Pixel = o == Orientation::Horizontal ? dot->X - dot->Width / 2 - g.mLeftBorder : Left_Pixel;
                oval.Top_Pixel = o == Orientation::Horizontal ? Top_Pixel : dot->Y - dot->Height / 2 - g.mTopBorder;
                oval.Width_Pixel = oval.Height_Pixel = mThickness;
                oval.BorderColor = oval.FillColor = LineColor;
                // The oval applies the brightness itself, so it gets the plain LineColor and not
                // c; with c the brightness would count twice.
                oval.BrightNess = BrightNess;
                oval.FillOval = true;
                oval.ExportTo(mCurrentFilter);
            } else {
                Append(dot);
            }
        }
    }
    // Hands over the line once, after the loop. When the filter answers by calling
    // ExportDottedLineTo, mExporting is still true, and only the internal flag keeps this from
    // calling onData again without end.
    if (mExporting && !mExporting_Internal) {
        exportFilter().onData(this, mDrawnLeft, mDrawnTop);
    }
}

void LineElement::ExportDottedLineTo(ReportExportFilter* filter) {
    if (!filter || !IsDotted()) return;
    RestoreScope<ReportExportFilter*> filterScope(mCurrentFilter, filter);
    // The flag turns each dot into an exported oval instead of an appended shape. The working
    // members are not refreshed here, so origin, length and thickness are those of the last draw.
    RestoreScope<bool> internal(mExporting_Internal, true);
    DpiScope dpi(72);
    DrawDottedLine();
}

bool LineElement::InCoordinates(double x, double y) {
    // The redraw brings mLength and mThickness up to date, with a length of 0 already resolved. It
    // also replaces the element's shapes by those of the preview.
    Refresh(true);
    const PrintGlobals& g = PrintGlobals::instance();
    const double L0 = Left_Pixel + g.mLeftBorder, T0 = Top_Pixel + g.mTopBorder;
    const double len = mLength, th = mThickness;
    switch (orientation()) {
    case Orientation::Horizontal:
        // The line lies centred on its top, with one pixel of tolerance on either side: top 100
        // and thickness 4 accept y from 97 to 103.
        return L0 <= x && x <= L0 + len && T0 - th / 2 - 1 <= y && y <= T0 + th / 2 + 1;
    case Orientation::Vertical:
        return L0 - 1 <= x && x <= L0 + th + 1 && T0 - 1 <= y && y <= T0 + len + 1;
    case Orientation::DiagonalLeftRight:
        // Diagonals are hit anywhere in the square they span, not just near the stroke.
        return L0 <= x && x <= L0 + len && T0 <= y && y <= T0 + len;
    case Orientation::DiagonalRightLeft:
        return L0 - len <= x && x <= L0 && T0 <= y && y <= T0 + len;
    case Orientation::Free:
        return false;
    }
    return false;
}

bool LineElement::InResizeCoordinates(double x, double y, qint64& corner) {
    Refresh(true);
    const PrintGlobals& g = PrintGlobals::instance();
    const double L0 = Left_Pixel + g.mLeftBorder, T0 = Top_Pixel + g.mTopBorder;
    const double len = mLength, th = mThickness;
    // Only the far end of a horizontal or vertical line has a handle. A horizontal line from 50
    // with length 100 takes x from 148 to 152. Other lines report no hit and leave corner alone.
    bool hit = false;
    if (orientation() == Orientation::Horizontal)
        hit = L0 + len - 2 <= x && x <= L0 + len + 2 && T0 - th / 2 - 1 <= y && y <= T0 + th / 2 + 2;
    else if (orientation() == Orientation::Vertical)
        hit = L0 - 1 <= x && x <= L0 + th + 2 && T0 + len - 3 <= y && y <= T0 + len + 3;
    if (hit) corner = 4;
    return hit;
}
