/*
 * Draws a report oval with a border and an optional fill. drawSelf adds the page borders to the
 * position, scales the result to the output and appends a shape, or in an export hands the element
 * itself to the filter. Sizes are stored in pixels, with millimetre and inch accessors converting
 * to and from them.
 */
#include "report/elements/CQULOval.h"

#include "platform/Exceptions.h"
#include "report/elements/CQULExport_Filter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/modPrintingGlobals.h"

using namespace modPrintingGlobals;

CQULOval::CQULOval(const CQULOval* source) : CQULPrintElement(source) {
    if (!source) return;
    Width_Pixel = source->Width_Pixel;
    Height_Pixel = source->Height_Pixel;
    BorderThickness_Pixel = source->BorderThickness_Pixel;
    BorderColor = source->BorderColor;
    FillColor = source->FillColor;
    FillOval = source->FillOval;
}

// The one colour serves both border and fill. FillOval is not touched, so whether the fill shows
// depends on its default.
CQULOval::CQULOval(double leftMM, double topMM, double widthMM, double heightMM, const Color& color) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    Width_Pixel = MMToPixel(widthMM);
    Height_Pixel = MMToPixel(heightMM);
    FillColor = color;
    BorderColor = color;
}

double CQULOval::BorderThickness_MM() const { return PixelToMM(BorderThickness_Pixel); }
void CQULOval::setBorderThickness_MM(double v) { BorderThickness_Pixel = MMToPixel(v); }
double CQULOval::BorderThickness_Inch() const { return PixelToInch(BorderThickness_Pixel); }
void CQULOval::setBorderThickness_Inch(double v) { BorderThickness_Pixel = InchToPixel(v); }
double CQULOval::Height_MM() const { return PixelToMM(Height_Pixel); }
void CQULOval::setHeight_MM(double v) { Height_Pixel = MMToPixel(v); }
double CQULOval::Height_Inch() const { return PixelToInch(Height_Pixel); }
void CQULOval::setHeight_Inch(double v) { Height_Pixel = InchToPixel(v); }
double CQULOval::Width_MM() const { return PixelToMM(Width_Pixel); }
void CQULOval::setWidth_MM(double v) { Width_Pixel = MMToPixel(v); }
double CQULOval::Width_Inch() const { return PixelToInch(Width_Pixel); }
void CQULOval::setWidth_Inch(double v) { Width_Pixel = InchToPixel(v); }

void CQULOval::Calculate_Relative_Property() {
    const PrintGlobals& g = PrintGlobals::instance();
    edHeight = Height_Pixel;
    edWidth = Width_Pixel;
    edTop = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    edLeft = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
}

// Tests the surrounding box, so a point in a corner outside the curve can count as a hit.
bool CQULOval::InCoordinates(double x, double y) { return boxContains(x, y, Width_Pixel, Height_Pixel); }

bool CQULOval::InResizeCoordinates(double x, double y, qint64& corner) {
    return boxCornerHit(x, y, Width_Pixel, Height_Pixel, corner);
}

void CQULOval::drawSelf() {
    try {
        const double s = printScale();
        auto o = std::make_shared<OvalShape>();
        Calculate_Relative_Property();
        o->BorderWidth = s * BorderThickness_Pixel;
        o->BorderColor = getPercentageColor(BorderColor, BrightNess, true);
        o->Border = 100;
        if (FillOval) {
            o->FillColor = getPercentageColor(FillColor, BrightNess, true);
            o->Fill = 100;
        } else {
            o->Fill = 0;
        }
        o->Width = s * edWidth;
        o->Height = s * edHeight;
        // The shape is placed by its middle: at a scale of 2, a left position of 20 and a width of
        // 40 give Width 80 and X = 40 + 40 = 80.
        o->X = o->Width / 2 + s * edLeft;
        o->Y = o->Height / 2 + s * edTop;
        if (ebExporting) {
            if (!eoCurFilter) throwNilObject("eoCurFilter");
            // The filter gets the top left corner unscaled and with borders, not the middle used
            // for the shape.
            eoCurFilter->onData(this, edLeft, edTop);
        } else {
            Append(o);
        }
        ovalDrawSelf();
    } catch (...) {
        // A missing filter or a failure inside it is reported here and goes no further, and
        // ovalDrawSelf is then skipped.
        reportSwallowedFailure("CQULOval.Event_drawSelf");
    }
}
