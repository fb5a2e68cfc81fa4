#pragma once
// OvalElement: an ellipse inside its box, with a border and, optionally, a fill. The line
// element exports the dots of a dotted line as small borderless ovals. Hit tests take the
// box, not the ellipse.

#include "report/elements/PrintElement.h"

class OvalElement : public PrintElement {
public:
    OvalElement() = default;
    explicit OvalElement(const OvalElement* source);
    // Position and size in millimetres; border and fill both in the colour.
    OvalElement(double leftMM, double topMM, double widthMM, double heightMM, const Color& color);

    ElementKind reportKind() const override { return ElementKind::Oval; }

    Color BorderColor;                 // black
    double BorderThickness_Pixel = 1;
    Color FillColor;                   // black
    bool FillOval = true;
    double Height_Pixel = 0;
    double Width_Pixel = 0;

    virtual double BorderThickness_MM() const;
    virtual void setBorderThickness_MM(double v);
    virtual double BorderThickness_Inch() const;
    virtual void setBorderThickness_Inch(double v);
    virtual double Height_MM() const;
    virtual void setHeight_MM(double v);
    virtual double Height_Inch() const;
    virtual void setHeight_Inch(double v);
    virtual double Width_MM() const;
    virtual void setWidth_MM(double v);
    virtual double Width_Inch() const;
    virtual void setWidth_Inch(double v);

    bool InCoordinates(double x, double y) override;
    bool InResizeCoordinates(double x, double y, qint64& corner) override;

protected:
    void drawSelf() final;
    virtual void ovalDrawSelf() {}
    void Calculate_Relative_Property();

    double mDrawnHeight = 0;
    double mDrawnWidth = 0;
};
