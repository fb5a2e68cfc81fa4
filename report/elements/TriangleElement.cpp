#include "report/elements/TriangleElement.h"

#include "report/elements/PrintGlobals.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/modPrintingGlobals.h"

#include <algorithm>

using namespace modPrintingGlobals;

namespace {

// What a copy from no source copies: a new rectangle's values, so it equals a new triangle.
const CQULRectangle* triangleNewRectangle() {
    static const CQULRectangle defaults;
    return &defaults;
}

}  // namespace

CQULTriangle::CQULTriangle(const CQULTriangle* source)
    : CQULRectangle(source ? static_cast<const CQULRectangle*>(source) : triangleNewRectangle()) {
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

double CQULTriangle::PointX1_MM() const { return PixelToMM(PointX1_Pixel); }
void CQULTriangle::setPointX1_MM(double mm) { PointX1_Pixel = MMToPixel(mm); }
double CQULTriangle::PointX1_Inch() const { return PixelToInch(PointX1_Pixel); }
void CQULTriangle::setPointX1_Inch(double inches) { PointX1_Pixel = InchToPixel(inches); }
double CQULTriangle::PointX2_MM() const { return PixelToMM(PointX2_Pixel); }
void CQULTriangle::setPointX2_MM(double mm) { PointX2_Pixel = MMToPixel(mm); }
double CQULTriangle::PointX2_Inch() const { return PixelToInch(PointX2_Pixel); }
void CQULTriangle::setPointX2_Inch(double inches) { PointX2_Pixel = InchToPixel(inches); }
double CQULTriangle::PointX3_MM() const { return PixelToMM(PointX3_Pixel); }
void CQULTriangle::setPointX3_MM(double mm) { PointX3_Pixel = MMToPixel(mm); }
double CQULTriangle::PointX3_Inch() const { return PixelToInch(PointX3_Pixel); }
void CQULTriangle::setPointX3_Inch(double inches) { PointX3_Pixel = InchToPixel(inches); }
double CQULTriangle::PointY1_MM() const { return PixelToMM(PointY1_Pixel); }
void CQULTriangle::setPointY1_MM(double mm) { PointY1_Pixel = MMToPixel(mm); }
double CQULTriangle::PointY1_Inch() const { return PixelToInch(PointY1_Pixel); }
void CQULTriangle::setPointY1_Inch(double inches) { PointY1_Pixel = InchToPixel(inches); }
double CQULTriangle::PointY2_MM() const { return PixelToMM(PointY2_Pixel); }
void CQULTriangle::setPointY2_MM(double mm) { PointY2_Pixel = MMToPixel(mm); }
double CQULTriangle::PointY2_Inch() const { return PixelToInch(PointY2_Pixel); }
void CQULTriangle::setPointY2_Inch(double inches) { PointY2_Pixel = InchToPixel(inches); }
double CQULTriangle::PointY3_MM() const { return PixelToMM(PointY3_Pixel); }
void CQULTriangle::setPointY3_MM(double mm) { PointY3_Pixel = MMToPixel(mm); }
double CQULTriangle::PointY3_Inch() const { return PixelToInch(PointY3_Pixel); }
void CQULTriangle::setPointY3_Inch(double inches) { PointY3_Pixel = InchToPixel(inches); }

void CQULTriangle::SetPoint1_Pixel(double x, double y) {
    PointX1_Pixel = x;
    PointY1_Pixel = y;
}
void CQULTriangle::SetPoint2_Pixel(double x, double y) {
    PointX2_Pixel = x;
    PointY2_Pixel = y;
}
void CQULTriangle::SetPoint3_Pixel(double x, double y) {
    PointX3_Pixel = x;
    PointY3_Pixel = y;
}
void CQULTriangle::SetPoint1_MM(double x, double y) { SetPoint1_Pixel(MMToPixel(x), MMToPixel(y)); }
void CQULTriangle::SetPoint2_MM(double x, double y) { SetPoint2_Pixel(MMToPixel(x), MMToPixel(y)); }
void CQULTriangle::SetPoint3_MM(double x, double y) { SetPoint3_Pixel(MMToPixel(x), MMToPixel(y)); }
void CQULTriangle::SetPoint1_Inch(double x, double y) { SetPoint1_Pixel(InchToPixel(x), InchToPixel(y)); }
void CQULTriangle::SetPoint2_Inch(double x, double y) { SetPoint2_Pixel(InchToPixel(x), InchToPixel(y)); }
void CQULTriangle::SetPoint3_Inch(double x, double y) { SetPoint3_Pixel(InchToPixel(x), InchToPixel(y)); }

void CQULTriangle::setPoints_Pixel(double x1, double y1, double x2, double y2, double x3, double y3) {
    SetPoint1_Pixel(x1, y1);
    SetPoint2_Pixel(x2, y2);
    SetPoint3_Pixel(x3, y3);
}
void CQULTriangle::setPoints_MM(double x1, double y1, double x2, double y2, double x3, double y3) {
    setPoints_Pixel(MMToPixel(x1), MMToPixel(y1), MMToPixel(x2), MMToPixel(y2), MMToPixel(x3), MMToPixel(y3));
}
void CQULTriangle::setPoints_Inch(double x1, double y1, double x2, double y2, double x3, double y3) {
    setPoints_Pixel(InchToPixel(x1), InchToPixel(y1), InchToPixel(x2), InchToPixel(y2), InchToPixel(x3),
                    InchToPixel(y3));
}

double CQULTriangle::Width_MM() const {
    return std::max({CQULRectangle::Width_MM(), PointX1_MM(), PointX2_MM(), PointX3_MM()});
}
double CQULTriangle::Height_MM() const {
    return std::max({CQULRectangle::Height_MM(), PointY1_MM(), PointY2_MM(), PointY3_MM()});
}
double CQULTriangle::Width_Inch() const { return MMToInch(Width_MM()); }
double CQULTriangle::Height_Inch() const { return MMToInch(Height_MM()); }

void CQULTriangle::Calculate_Relative_PointsOffset() {
    edPointX1 = edLeft + PointX1_Pixel;
    edPointY1 = edTop + PointY1_Pixel;
    edPointX2 = edLeft + PointX2_Pixel;
    edPointY2 = edTop + PointY2_Pixel;
    edPointX3 = edLeft + PointX3_Pixel;
    edPointY3 = edTop + PointY3_Pixel;
}

void CQULTriangle::rectangleDrawSelf() {
    auto figure = std::make_shared<FigureShape>();
    if (!showRectangle) {
        // The rectangle's frame is its one box shape; its texts stay.
        std::shared_ptr<Object2D> frame;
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
    figure->BorderWidth = BorderThickness_Pixel * s;
    figure->Border = 100;
    figure->Fill = FillTriangle ? 100 : 0;
    // Page positions, as single-precision values; the figure closes itself.
    const auto point = [s](double x, double y) { return QPointF(float(s * x), float(s * y)); };
    figure->Points = {point(edPointX1, edPointY1), point(edPointX2, edPointY2), point(edPointX3, edPointY3)};
    Append(figure);
    triangleDrawSelf();
}
