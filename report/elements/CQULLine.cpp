/*
 * Draws a report line as one solid curve or, for dotted horizontal and vertical lines, as a row of
 * small ovals. drawSelf first copies the properties into working values that include the page
 * borders, then fills in a missing length and works out the end point. The hit tests read those
 * working values afterwards, so they follow the line as drawn. In an export the filter receives
 * the line itself, and ExportDottedLineTo lets it have a dotted line broken up into single ovals.
 */
#include "report/elements/CQULLine.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "report/elements/CQULExport_Filter.h"
#include "report/elements/CQULOval.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/modPrintingGlobals.h"

using namespace modPrintingGlobals;

CQULLine::CQULLine(const CQULLine* source) : CQULPrintElement(source) {
    if (!source) return;
    Length_Pixel = source->Length_Pixel;
    Thickness_Pixel = source->Thickness_Pixel;
    LineColor = source->LineColor;
    LineStyle = source->LineStyle;
    Straight = source->Straight;
    DotSpace_Pixel = source->DotSpace_Pixel;
    // The four named directions derive their end from Length_Pixel when drawn, so the stored end
    // point matters only to a line without such a direction.
    if (QString::compare(Straight, QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        LeftEnd_Pixel = source->LeftEnd_Pixel;
        TopEnd_Pixel = source->TopEnd_Pixel;
    }
}

CQULLine::CQULLine(double leftMM, double topMM, double lengthMM, double thicknessMM) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    Length_Pixel = MMToPixel(lengthMM);
    Thickness_Pixel = MMToPixel(thicknessMM);
    Straight = QStringLiteral("horizontal");
}

// Each measure is stored once, in pixels, and the millimetre and inch accessors convert on the way
// in and out. A value set in one unit can therefore be read in the other.
double CQULLine::DotSpace_MM() const { return PixelToMM(DotSpace_Pixel); }
void CQULLine::setDotSpace_MM(double v) { DotSpace_Pixel = MMToPixel(v); }
double CQULLine::DotSpace_Inch() const { return PixelToInch(DotSpace_Pixel); }
void CQULLine::setDotSpace_Inch(double v) { DotSpace_Pixel = InchToPixel(v); }
double CQULLine::LeftEnd_MM() const { return PixelToMM(LeftEnd_Pixel); }
void CQULLine::setLeftEnd_MM(double v) { LeftEnd_Pixel = MMToPixel(v); }
double CQULLine::LeftEnd_Inch() const { return PixelToInch(LeftEnd_Pixel); }
void CQULLine::setLeftEnd_Inch(double v) { LeftEnd_Pixel = InchToPixel(v); }
double CQULLine::Length_MM() const { return PixelToMM(Length_Pixel); }
void CQULLine::setLength_MM(double v) { Length_Pixel = MMToPixel(v); }
double CQULLine::Length_Inch() const { return PixelToInch(Length_Pixel); }
void CQULLine::setLength_Inch(double v) { Length_Pixel = InchToPixel(v); }
double CQULLine::Thickness_MM() const { return PixelToMM(Thickness_Pixel); }
void CQULLine::setThickness_MM(double v) { Thickness_Pixel = MMToPixel(v); }
double CQULLine::Thickness_Inch() const { return PixelToInch(Thickness_Pixel); }
void CQULLine::setThickness_Inch(double v) { Thickness_Pixel = InchToPixel(v); }
double CQULLine::TopEnd_MM() const { return PixelToMM(TopEnd_Pixel); }
void CQULLine::setTopEnd_MM(double v) { TopEnd_Pixel = MMToPixel(v); }
double CQULLine::TopEnd_Inch() const { return PixelToInch(TopEnd_Pixel); }
void CQULLine::setTopEnd_Inch(double v) { TopEnd_Pixel = InchToPixel(v); }

CQULLine::Orientation CQULLine::orientation() const {
    // Words match ignoring case, as everywhere in the element layer.
    auto is = [this](const char* word) { return QString::compare(Straight, QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("horizontal")) return Orientation::Horizontal;
    if (is("vertical")) return Orientation::Vertical;
    if (is("diagonal left-right")) return Orientation::DiagonalLeftRight;
    if (is("diagonal right-left")) return Orientation::DiagonalRightLeft;
    return Orientation::Free;
}

// A diagonal or free line with LineStyle 2 is not dotted and is drawn as a solid curve.
bool CQULLine::IsDotted() const {
    const Orientation o = orientation();
    return LineStyle == 2 && (o == Orientation::Horizontal || o == Orientation::Vertical);
}

// Drawing changes the working values, for example when it fills in a length of 0, while the
// properties keep what was set. The end point gets the borders added just like the start.
void CQULLine::Line_translate_Property_To_PropertyPx() {
    const PrintGlobals& g = PrintGlobals::instance();
    edLeft = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    edTop = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    edLength = Length_Pixel;
    edThickness = Thickness_Pixel;
    edDotSpace = DotSpace_Pixel;
    edLeftEnd = LeftEnd_Pixel + g.gdPrint_LeftBorder_Pixel;
    edTopEnd = TopEnd_Pixel + g.gdPrint_TopBorder_Pixel;
}

void CQULLine::drawSelf() {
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
            curve->BorderWidth = s * edThickness;
            curve->Border = 100;
            curve->BorderColor = c;
            curve->Fill = 100;
            curve->FillColor = c;
            curve->Order = 0;
            curve->X = s * edLeft;
            curve->Y = s * edTop;
            const double W = double(g.giPrint_PageWidth), H = double(g.giPrint_PageHeight);
            const double x0 = edLeft, y0 = edTop;
            double endX = edLeftEnd, endY = edTopEnd;
            switch (orientation()) {
            case Orientation::Horizontal:
                // A length of 0 means up to the border. With a page width of 595, a right border
                // of 30 and a start at 50, edLength becomes 515 and the line ends at 565. The
                // result stays in edLength, where the hit tests find it.
                if (edLength == 0) edLength = W - g.gdPrint_RightBorder_Pixel - x0;
                endX = x0 + edLength;
                endY = y0;
                break;
            case Orientation::Vertical:
                if (edLength == 0) edLength = H - g.gdPrint_BottomBorder_Pixel - y0;
                endX = x0;
                endY = y0 + edLength;
                break;
            case Orientation::DiagonalLeftRight:
                // edLength is the distance along each axis, not along the slope, so the smaller
                // room decides: 300 to the right and 200 down give 200 both ways.
                if (edLength == 0) edLength = std::min(W - g.gdPrint_RightBorder_Pixel - x0, H - g.gdPrint_BottomBorder_Pixel - y0);
                endX = x0 + edLength;
                endY = y0 + edLength;
                break;
            case Orientation::DiagonalRightLeft:
                if (edLength == 0) edLength = x0 - g.gdPrint_LeftBorder_Pixel;
                endX = x0 - edLength;
                endY = y0 + edLength;
                break;
            case Orientation::Free:
                break;
            }
            curve->X2 = s * endX;
            curve->Y2 = s * endY;
            if (ebExporting) {
                if (!eoCurFilter) throwNilObject("eoCurFilter");
                // While the filter runs, the end properties hold the computed end point, scaled
                // and with borders, so it can read a finished end for each direction. The scopes
                // put the old values back even if the filter throws.
                RestoreScope<double> leftEnd(LeftEnd_Pixel, curve->X2);
                RestoreScope<double> topEnd(TopEnd_Pixel, curve->Y2);
                eoCurFilter->onData(this, edLeft, edTop);
            } else {
                Append(curve);
            }
        }
        lineDrawSelf();
    } catch (...) {
        reportSwallowedFailure("CQULLine.Event_drawSelf");
    }
}

// Works on the values that Line_translate_Property_To_PropertyPx has set and does not set them
// itself, so the line must have been drawn before ExportDottedLineTo gets here.
void CQULLine::DrawDottedLine() {
    const PrintGlobals& g = PrintGlobals::instance();
    const double s = printScale();
    const Orientation o = orientation();
    if (o == Orientation::Horizontal || o == Orientation::Vertical) {
        const double room = o == Orientation::Horizontal ? double(g.giPrint_PageWidth) - g.gdPrint_RightBorder_Pixel - edLeft
                                                         : double(g.giPrint_PageHeight) - g.gdPrint_BottomBorder_Pixel - edTop;
        // Unlike a solid line, a dotted one is also cut at the border when its length was given.
        edLength = edLength == 0 ? room : std::min(edLength, room);
        if (edDotSpace == 0) edDotSpace = 2 * edThickness;
        // The spacing runs from the start of one dot to the start of the next. A thickness of 2
        // without a spacing gives 4, so a length of 100 gives 100 / 4 - 1 = 24 and dots 0 to 24,
        // the last covering 96 to 98. A positive length shorter than the spacing still gets one
        // dot.
        const double steps = edDotSpace != 0 ? edLength / edDotSpace - 1 : -1;
        // At most kMaxDots dots; a NaN or endless length draws none.
        const qint64 last = std::isfinite(steps) ? qint64(std::trunc(std::min(steps, double(kMaxDots - 1)))) : -1;
        const Color c = getPercentageColor(LineColor, BrightNess, true);
        for (qint64 j = 0; j <= last; ++j) {
            auto dot = std::make_shared<OvalShape>();
            dot->Border = 0;
            dot->BorderWidth = 0;
            dot->FillColor = c;
            dot->Fill = 100;
            dot->Width = dot->Height = s * edThickness;
            if (o == Orientation::Horizontal) {
                dot->X = dot->Width / 2 + s * (edLeft + double(j) * edDotSpace);
                dot->Y = dot->Height / 2 + s * edTop;
            } else {
                dot->X = dot->Width / 2 + s * edLeft;
                dot->Y = dot->Height / 2 + s * (edTop + double(j) * edDotSpace);
            }
            if (ebExporting_Internal) {
                CQULOval oval;
                oval.BorderThickness_Pixel = 0;
                // Goes back from the dot's middle to its left edge and takes the border off,
                // because the oval adds it again. At a scale of 1, with edLeft 50, a border of 20
                // and a spacing of 4, dot 3 starts at 62 and Left_Pixel becomes 42.
                oval.Left_Pixel = o == Orientation::Horizontal ? dot->X - dot->Width / 2 - g.gdPrint_LeftBorder_Pixel : Left_Pixel;
                oval.Top_Pixel = o == Orientation::Horizontal ? Top_Pixel : dot->Y - dot->Height / 2 - g.gdPrint_TopBorder_Pixel;
                oval.Width_Pixel = oval.Height_Pixel = edThickness;
                // The oval gets the plain colour and the brightness separately, since c has the
                // brightness worked in already.
                oval.BorderColor = oval.FillColor = LineColor;
                oval.BrightNess = BrightNess;
                oval.FillOval = true;
                oval.ExportTo(eoCurFilter);
            } else {
                Append(dot);
            }
        }
    }
    // In the ordinary export the filter gets the line as a whole. The internal pass must not do
    // this, or a filter that answers onData with ExportDottedLineTo would go round endlessly.
    if (ebExporting && !ebExporting_Internal) {
        if (!eoCurFilter) throwNilObject("eoCurFilter");
        eoCurFilter->onData(this, edLeft, edTop);
    }
}

void CQULLine::ExportDottedLineTo(CQULExport_Filter* filter) {
    if (!filter || !IsDotted()) return;
    RestoreScope<CQULExport_Filter*> filterScope(eoCurFilter, filter);
    RestoreScope<bool> internal(ebExporting_Internal, true);
    // At 72 the scaled dot positions are in the same pixels as the oval's properties. Exceptions
    // pass to the caller here, after the scopes have restored the filter and the flag.
    DpiScope dpi(72);
    DrawDottedLine();
}

bool CQULLine::InCoordinates(double x, double y) {
    // The refresh comes first because the test needs the length as drawn, which for a Length_Pixel
    // of 0 is known only after drawing.
    Refresh(true);
    const PrintGlobals& g = PrintGlobals::instance();
    const double L0 = Left_Pixel + g.gdPrint_LeftBorder_Pixel, T0 = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    const double len = edLength, th = edThickness;
    switch (orientation()) {
    case Orientation::Horizontal:
        // The band lies around the top position with one pixel to spare: a thickness of 4 at 100
        // accepts 97 to 103. The vertical band instead starts at the left position and extends to
        // the right.
        return L0 <= x && x <= L0 + len && T0 - th / 2 - 1 <= y && y <= T0 + th / 2 + 1;
    case Orientation::Vertical:
        return L0 - 1 <= x && x <= L0 + th + 1 && T0 - 1 <= y && y <= T0 + len + 1;
    case Orientation::DiagonalLeftRight:
        // Diagonals accept the whole square they span, not just points near the line.
        return L0 <= x && x <= L0 + len && T0 <= y && y <= T0 + len;
    case Orientation::DiagonalRightLeft:
        return L0 - len <= x && x <= L0 && T0 <= y && y <= T0 + len;
    case Orientation::Free:
        return false;
    }
    return false;
}

bool CQULLine::InResizeCoordinates(double x, double y, qint64& corner) {
    Refresh(true);
    const PrintGlobals& g = PrintGlobals::instance();
    const double L0 = Left_Pixel + g.gdPrint_LeftBorder_Pixel, T0 = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    const double len = edLength, th = edThickness;
    bool hit = false;
    // Only the far end can be grabbed, and only on straight lines: a horizontal line from 50 with
    // length 100 reacts from 148 to 152. Without a hit, corner keeps its value.
    if (orientation() == Orientation::Horizontal)
        hit = L0 + len - 2 <= x && x <= L0 + len + 2 && T0 - th / 2 - 1 <= y && y <= T0 + th / 2 + 2;
    else if (orientation() == Orientation::Vertical)
        hit = L0 - 1 <= x && x <= L0 + th + 2 && T0 + len - 3 <= y && y <= T0 + len + 3;
    if (hit) corner = 4;
    return hit;
}
