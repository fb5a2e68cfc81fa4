/*
 * Draws an ellipse from its box, or hands the element to the export filter instead, and answers
 * hit tests on the box. Drawing works from members that hold the box with the page borders added,
 * while the hit tests read the properties directly and so need no earlier draw.
 */
#include "report/elements/OvalElement.h"

#include "platform/Exceptions.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/ReportUnits.h"

using namespace ReportUnits;

OvalElement::OvalElement(const OvalElement* source) : PrintElement(source) {
    if (!source) return;
    Width_Pixel = source->Width_Pixel;
    Height_Pixel = source->Height_Pixel;
    BorderThickness_Pixel = source->BorderThickness_Pixel;
    BorderColor = source->BorderColor;
    FillColor = source->FillColor;
    FillOval = source->FillOval;
}

// Border thickness and FillOval keep their defaults, so the result is a filled oval with a border
// of one pixel in the same colour.
OvalElement::OvalElement(double leftMM, double topMM, double widthMM, double heightMM, const Color& color) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    Width_Pixel = MMToPixel(widthMM);
    Height_Pixel = MMToPixel(heightMM);
    FillColor = color;
    BorderColor = color;
}

double OvalElement::BorderThickness_MM() const { return PixelToMM(BorderThickness_Pixel); }
void OvalElement::setBorderThickness_MM(double v) { BorderThickness_Pixel = MMToPixel(v); }
double OvalElement::BorderThickness_Inch() const { return PixelToInch(BorderThickness_Pixel); }
void OvalElement::setBorderThickness_Inch(double v) { BorderThickness_Pixel = InchToPixel(v); }
double OvalElement::Height_MM() const { return PixelToMM(Height_Pixel); }
void OvalElement::setHeight_MM(double v) { Height_Pixel = MMToPixel(v); }
double OvalElement::Height_Inch() const { return PixelToInch(Height_Pixel); }
void OvalElement::setHeight_Inch(double v) { Height_Pixel = InchToPixel(v); }
double OvalElement::Width_MM() const { return PixelToMM(Width_Pixel); }
void OvalElement::setWidth_MM(double v) { Width_Pixel = MMToPixel(v); }
double OvalElement::Width_Inch() const { return PixelToInch(Width_Pixel); }
void OvalElement::setWidth_Inch(double v) { Width_Pixel = InchToPixel(v); }

// Only the position takes the page borders; the size is copied as it is. Nothing is scaled yet,
// since the filter expects element pixels.
void OvalElement::Calculate_Relative_Property() {
    const PrintGlobals& g = PrintGlobals::instance();
    mDrawnHeight = Height_Pixel;
    mDrawnWidth = Width_Pixel;
    mDrawnTop = Top_Pixel + g.mTopBorder;
    mDrawnLeft = Left_Pixel + g.mLeftBorder;
}

bool OvalElement::InCoordinates(double x, double y) { return boxContains(x, y, Width_Pixel, Height_Pixel); }

bool OvalElement::InResizeCoordinates(double x, double y, qint64& corner) {
    return boxCornerHit(x, y, Width_Pixel, Height_Pixel, corner);
}

void OvalElement::drawSelf() {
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
        o->Width = s * mDrawnWidth;
        o->Height = s * mDrawnHeight;
        // The shape is placed by its centre. At scale 2, a drawn left of 60 and a width of 40 give
        // a shape width of 80 and X = 40 + 120 = 160.
        o->X = o->Width / 2 + s * mDrawnLeft;
        o->Y = o->Height / 2 + s * mDrawnTop;
        // The filter reads the element itself with its unscaled origin, so the shape built above
        // is dropped in an export.
        if (mExporting) {
            exportFilter().onData(this, mDrawnLeft, mDrawnTop);
        } else {
            Append(o);
        }
        ovalDrawSelf();
    } catch (...) {
        // The failure is logged and stops here, so Refresh does not see it and the caller carries
        // on with its next step.
        reportSwallowedFailure("OvalElement.Event_drawSelf");
    }
}
