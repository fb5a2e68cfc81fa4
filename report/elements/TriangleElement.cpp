/*
 * Keeps a triangle's three corners as pixel offsets from the element's position and adds the
 * triangle to the shapes of the rectangle it extends. The millimetre and inch accessors convert to
 * and from the same six pixel fields, so no second copy can get out of step. On drawing, the
 * rectangle's frame is taken out unless it is wanted, the offsets become page positions by way of
 * mDrawnLeft and mDrawnTop, and the scaled figure is appended. The copy constructor leaves those
 * page positions out, because the drawing works them out again.
 */
#include "report/elements/TriangleElement.h"

#include "report/elements/PrintGlobals.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/ReportUnits.h"

#include <algorithm>

using namespace ReportUnits;

namespace {

// What a copy from no source copies: a new rectangle's values, so it equals a new triangle.
const RectangleElement* triangleNewRectangle() {
    // Built on the first call and kept until the program ends, so the pointer stays valid for
    // later copies; const, because every copy from null reads this one object.
    static const RectangleElement defaults;
    return &defaults;
}

}  // namespace

TriangleElement::TriangleElement(const TriangleElement* source)
    : RectangleElement(source ? static_cast<const RectangleElement*>(source) : triangleNewRectangle()) {
    // For null the triangle's own fields already hold the defaults from their declarations, and
    // the base has copied the default rectangle.
    if (!source)
        return;
    FillTriangle = source->FillTriangle;
    PointX1_Pixel = source->PointX1_Pixel;
    PointX2_Pixel = source->PointX2_Pixel;
    PointX3_Pixel = source->PointX3_Pixel;
    PointY1_Pixel = source->PointY1_Pixel;
    PointY2_Pixel = source->PointY2_Pixel;
    PointY3_Pixel = source->PointY3_Pixel;
    showRectangle = source->showRectangle;
    FillColor = source->FillColor;
    BorderColor = source->BorderColor;
    BorderThickness_Pixel = source->BorderThickness_Pixel;
    FillRectangle = source->FillRectangle;
    RoundCornerRadius_Pixel = source->RoundCornerRadius_Pixel;
}

double TriangleElement::PointX1_MM() const { return PixelToMM(PointX1_Pixel); }
// Takes effect with the next draw: a figure appended earlier holds points of its own. The same
// goes for the other setters.
void TriangleElement::setPointX1_MM(double mm) { PointX1_Pixel = MMToPixel(mm); }
double TriangleElement::PointX1_Inch() const { return PixelToInch(PointX1_Pixel); }
void TriangleElement::setPointX1_Inch(double inches) { PointX1_Pixel = InchToPixel(inches); }
double TriangleElement::PointX2_MM() const { return PixelToMM(PointX2_Pixel); }
void TriangleElement::setPointX2_MM(double mm) { PointX2_Pixel = MMToPixel(mm); }
double TriangleElement::PointX2_Inch() const { return PixelToInch(PointX2_Pixel); }
void TriangleElement::setPointX2_Inch(double inches) { PointX2_Pixel = InchToPixel(inches); }
double TriangleElement::PointX3_MM() const { return PixelToMM(PointX3_Pixel); }
void TriangleElement::setPointX3_MM(double mm) { PointX3_Pixel = MMToPixel(mm); }
double TriangleElement::PointX3_Inch() const { return PixelToInch(PointX3_Pixel); }
void TriangleElement::setPointX3_Inch(double inches) { PointX3_Pixel = InchToPixel(inches); }
double TriangleElement::PointY1_MM() const { return PixelToMM(PointY1_Pixel); }
void TriangleElement::setPointY1_MM(double mm) { PointY1_Pixel = MMToPixel(mm); }
double TriangleElement::PointY1_Inch() const { return PixelToInch(PointY1_Pixel); }
void TriangleElement::setPointY1_Inch(double inches) { PointY1_Pixel = InchToPixel(inches); }
double TriangleElement::PointY2_MM() const { return PixelToMM(PointY2_Pixel); }
void TriangleElement::setPointY2_MM(double mm) { PointY2_Pixel = MMToPixel(mm); }
double TriangleElement::PointY2_Inch() const { return PixelToInch(PointY2_Pixel); }
void TriangleElement::setPointY2_Inch(double inches) { PointY2_Pixel = InchToPixel(inches); }
double TriangleElement::PointY3_MM() const { return PixelToMM(PointY3_Pixel); }
void TriangleElement::setPointY3_MM(double mm) { PointY3_Pixel = MMToPixel(mm); }
double TriangleElement::PointY3_Inch() const { return PixelToInch(PointY3_Pixel); }
void TriangleElement::setPointY3_Inch(double inches) { PointY3_Pixel = InchToPixel(inches); }

void TriangleElement::SetPoint1_Pixel(double x, double y) {
    PointX1_Pixel = x;
    PointY1_Pixel = y;
}
void TriangleElement::SetPoint2_Pixel(double x, double y) {
    PointX2_Pixel = x;
    PointY2_Pixel = y;
}
void TriangleElement::SetPoint3_Pixel(double x, double y) {
    PointX3_Pixel = x;
    PointY3_Pixel = y;
}
void TriangleElement::SetPoint1_MM(double x, double y) { SetPoint1_Pixel(MMToPixel(x), MMToPixel(y)); }
void TriangleElement::SetPoint2_MM(double x, double y) { SetPoint2_Pixel(MMToPixel(x), MMToPixel(y)); }
void TriangleElement::SetPoint3_MM(double x, double y) { SetPoint3_Pixel(MMToPixel(x), MMToPixel(y)); }
void TriangleElement::SetPoint1_Inch(double x, double y) { SetPoint1_Pixel(InchToPixel(x), InchToPixel(y)); }
void TriangleElement::SetPoint2_Inch(double x, double y) { SetPoint2_Pixel(InchToPixel(x), InchToPixel(y)); }
void TriangleElement::SetPoint3_Inch(double x, double y) { SetPoint3_Pixel(InchToPixel(x), InchToPixel(y)); }

// The millimetre and inch forms below convert all six values and come through here; the
// single-coordinate setters above write their field directly.
void TriangleElement::setPoints_Pixel(double x1, double y1, double x2, double y2, double x3, double y3) {
    SetPoint1_Pixel(x1, y1);
    SetPoint2_Pixel(x2, y2);
    SetPoint3_Pixel(x3, y3);
}
void TriangleElement::setPoints_MM(double x1, double y1, double x2, double y2, double x3, double y3) {
    setPoints_Pixel(MMToPixel(x1), MMToPixel(y1), MMToPixel(x2), MMToPixel(y2), MMToPixel(x3), MMToPixel(y3));
}
void TriangleElement::setPoints_Inch(double x1, double y1, double x2, double y2, double x3, double y3) {
    setPoints_Pixel(InchToPixel(x1), InchToPixel(y1), InchToPixel(x2), InchToPixel(y2), InchToPixel(x3),
                    InchToPixel(y3));
}

// Offsets count from the element's left edge, so they compare directly with the rectangle's width:
// 50 mm wide with points at 10, 70 and 30 mm reads as 70. A point left of the edge is negative and
// adds nothing. The base call has to stay qualified, or the method would call itself without end.
double TriangleElement::Width_MM() const {
    return std::max({RectangleElement::Width_MM(), PointX1_MM(), PointX2_MM(), PointX3_MM()});
}
double TriangleElement::Height_MM() const {
    return std::max({RectangleElement::Height_MM(), PointY1_MM(), PointY2_MM(), PointY3_MM()});
}
// Goes through the overridden Width_MM, so the farthest point counts here without a second
// comparison.
double TriangleElement::Width_Inch() const { return MMToInch(Width_MM()); }
double TriangleElement::Height_Inch() const { return MMToInch(Height_MM()); }

// The sums are still unscaled; the print scale comes in when the figure's points are made. They
// hold only for the present mDrawnLeft and mDrawnTop, so each draw has to run this again before it
// reads them.
void TriangleElement::Calculate_Relative_PointsOffset() {
    mPointX1 = mDrawnLeft + PointX1_Pixel;
    mPointY1 = mDrawnTop + PointY1_Pixel;
    mPointX2 = mDrawnLeft + PointX2_Pixel;
    mPointY2 = mDrawnTop + PointY2_Pixel;
    mPointX3 = mDrawnLeft + PointX3_Pixel;
    mPointY3 = mDrawnTop + PointY3_Pixel;
}

// Needs the rectangle's shapes to be among the children already, or there is no frame to find and
// take out.
void TriangleElement::rectangleDrawSelf() {
    auto figure = std::make_shared<FigureShape>();
    if (!showRectangle) {
        // The rectangle's frame is its one box shape; its texts stay.
        std::shared_ptr<Object2D> frame;
        // Stops at the first box shape and removes it only after the loop, so the child list does
        // not change while it is walked. frame shares ownership, which keeps the shape alive
        // through Remove.
        for (const auto& child : children())
            if (child && child->kind() == Object2D::Kind::RoundRect) {
                frame = child;
                break;
            }
        if (frame)
            Remove(frame.get());
    }
    Calculate_Relative_PointsOffset();
    figure->FillColor = getPercentageColor(FillColor, BrightNess, true);
    figure->BorderColor = getPercentageColor(BorderColor, BrightNess, true);
    const double s = printScale();
    // Border and points take the same scale, so the line keeps its proportion to the triangle.
    figure->BorderWidth = BorderThickness_Pixel * s;
    figure->Border = 100;
    // The flag switches the fill alone; the border value stays the same, so an unfilled triangle
    // keeps its outline.
    figure->Fill = FillTriangle ? 100 : 0;
    // Page positions, as single-precision values; the figure closes itself.
    const auto point = [s](double x, double y) { return QPointF(float(s * x), float(s * y)); };
    // With mDrawnLeft 20, PointX1_Pixel 30 and a scale of 2, mPointX1 is 50 and the figure's first
    // x is 100.
    figure->Points = {point(mPointX1, mPointY1), point(mPointX2, mPointY2), point(mPointX3, mPointY3)};
    Append(figure);
    triangleDrawSelf();
}
