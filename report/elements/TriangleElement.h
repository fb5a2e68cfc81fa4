#pragma once
// TriangleElement: a triangle through three points given relative to the element's position,
// drawn over the rectangle it extends (frame, fill, text), with the rectangle's border
// colour, border thickness and fill colour. Unless showRectangle is set, the rectangle's
// frame (its box shape, found by what it is, not by where it stands) is taken away again.
// The triangle has no size of its own: its width and height read as the larger of the
// rectangle's size and its farthest point; the rectangle's drawing and hit tests keep the
// rectangle's size.

#include "report/elements/RectangleElement.h"

class TriangleElement : public RectangleElement {
public:
    TriangleElement() = default;
    using RectangleElement::RectangleElement;
    // A copy: the rectangle's, then the points, FillTriangle and showRectangle. Null: the
    // defaults.
    explicit TriangleElement(const TriangleElement* source);

    ElementKind reportKind() const override { return ElementKind::Triangle; }

    bool FillTriangle = true;
    bool showRectangle = false;
    double PointX1_Pixel = 0, PointY1_Pixel = 0;
    double PointX2_Pixel = 0, PointY2_Pixel = 0;
    double PointX3_Pixel = 0, PointY3_Pixel = 0;

    double PointX1_MM() const;
    void setPointX1_MM(double mm);
    double PointX1_Inch() const;
    void setPointX1_Inch(double inches);
    double PointX2_MM() const;
    void setPointX2_MM(double mm);
    double PointX2_Inch() const;
    void setPointX2_Inch(double inches);
    double PointX3_MM() const;
    void setPointX3_MM(double mm);
    double PointX3_Inch() const;
    void setPointX3_Inch(double inches);
    double PointY1_MM() const;
    void setPointY1_MM(double mm);
    double PointY1_Inch() const;
    void setPointY1_Inch(double inches);
    double PointY2_MM() const;
    void setPointY2_MM(double mm);
    double PointY2_Inch() const;
    void setPointY2_Inch(double inches);
    double PointY3_MM() const;
    void setPointY3_MM(double mm);
    double PointY3_Inch() const;
    void setPointY3_Inch(double inches);

    void SetPoint1_Pixel(double x, double y);
    void SetPoint2_Pixel(double x, double y);
    void SetPoint3_Pixel(double x, double y);
    void SetPoint1_MM(double x, double y);
    void SetPoint2_MM(double x, double y);
    void SetPoint3_MM(double x, double y);
    void SetPoint1_Inch(double x, double y);
    void SetPoint2_Inch(double x, double y);
    void SetPoint3_Inch(double x, double y);
    void setPoints_Pixel(double x1, double y1, double x2, double y2, double x3, double y3);
    void setPoints_MM(double x1, double y1, double x2, double y2, double x3, double y3);
    void setPoints_Inch(double x1, double y1, double x2, double y2, double x3, double y3);

    // The larger of the rectangle's size and the farthest point.
    double Width_MM() const override;
    double Height_MM() const override;
    double Width_Inch() const override;
    double Height_Inch() const override;

protected:
    void rectangleDrawSelf() override;
    // Raised after the triangle's figure, for classes that extend it.
    virtual void triangleDrawSelf() {}

private:
    void Calculate_Relative_PointsOffset();
    double mPointX1 = 0, mPointY1 = 0, mPointX2 = 0, mPointY2 = 0, mPointX3 = 0, mPointY3 = 0;
};
