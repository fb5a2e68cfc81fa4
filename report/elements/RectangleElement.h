#pragma once
// RectangleElement: a framed box, optionally filled and with rounded corners, with an optional
// text drawn inside as one line (or one character a line when the box is taller than wide).
// A width or height of 0 reaches the right or bottom page border at every draw (the stored
// size stays 0). The check box and the triangle extend it: they draw over the box in
// rectangleDrawSelf, which the rectangle raises after its box and text.
//
// Export: the box goes to the filter's onData (with Width_Pixel set to the extended width
// for the call), each line or character of text to onText with turn 0.

#include <memory>
#include <optional>

#include "report/elements/ReportFont.h"
#include "report/elements/PrintElement.h"

class RectangleElement : public PrintElement {
public:
    // A new font of its own, the defaults of the table below.
    RectangleElement();
    // A copy of source's properties and font (null: defaults and no font).
    explicit RectangleElement(const RectangleElement* source);
    // Position and size in millimetres, through the virtual setters.
    RectangleElement(double leftMM, double topMM, double widthMM, double heightMM);

    ElementKind reportKind() const override { return ElementKind::Rectangle; }

    Color BorderColor;                 // black
    double BorderThickness_Pixel = 1.0;
    Color FillColor;                   // black
    bool FillRectangle = false;
    std::shared_ptr<ReportFont> Font;
    double Height_Pixel = 0;           // 0: down to the bottom border
    double RoundCornerRadius_Pixel = 0;
    QString Text;
    QString TextAlign = QStringLiteral("center");   // "center", "left", anything else: right
    double TextMarginTop_Pixel = 0;
    double TextMargin_Pixel = 0;
    double Width_Pixel = 0;            // 0: across to the right border

    virtual double BorderThickness_MM() const;
    virtual void setBorderThickness_MM(double v);
    virtual double BorderThickness_Inch() const;
    virtual void setBorderThickness_Inch(double v);
    virtual double Height_MM() const;
    virtual void setHeight_MM(double v);
    virtual double Height_Inch() const;
    virtual void setHeight_Inch(double v);
    virtual double RoundCornerRadius_MM() const;
    virtual void setRoundCornerRadius_MM(double v);
    virtual double RoundCornerRadius_Inch() const;
    virtual void setRoundCornerRadius_Inch(double v);
    virtual double TextMarginTop_MM() const;
    virtual void setTextMarginTop_MM(double v);
    virtual double TextMarginTop_Inch() const;
    virtual void setTextMarginTop_Inch(double v);
    virtual double TextMargin_MM() const;
    virtual void setTextMargin_MM(double v);
    virtual double TextMargin_Inch() const;
    virtual void setTextMargin_Inch(double v);
    virtual double Width_MM() const;
    virtual void setWidth_MM(double v);
    virtual double Width_Inch() const;
    virtual void setWidth_Inch(double v);

    bool InCoordinates(double x, double y) override;
    bool InResizeCoordinates(double x, double y, qint64& corner) override;

    // The working values of the last draw (extended sizes included).
    double drawWidth() const { return mDrawnWidth; }
    double drawHeight() const { return mDrawnHeight; }

protected:
    void drawSelf() final;
    // Raised after the box and its text, in preview, printing and export alike.
    virtual void rectangleDrawSelf() {}
    void Rectangle_Translate_Property_To_PropertyPX();
    // mDrawnWidth / mDrawnHeight extended to the right / bottom border when 0.
    void extendToBorders();
    // The box of the working values (extended to the borders) in the frame's colour and
    // width, filled with fill at full opacity when given, else empty.
    std::shared_ptr<RoundRectShape> boxShape(const std::optional<Color>& fill);

    double mBorderWidth = 0;
    double mDrawnWidth = 0;
    double mDrawnHeight = 0;
    qint64 mRoundCornerRadius = 0;
    double mTextMargin = 0;
    double mTextMarginTop = 0;

private:
    void putText(const QString& text, double shapeX, double exportX, double baseline, double textSize);
};
