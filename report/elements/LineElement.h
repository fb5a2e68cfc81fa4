#pragma once
// LineElement: one straight line: "horizontal" or "vertical" over Length_Pixel, a 45-degree
// "diagonal left-right" or "diagonal right-left" of that extent on each axis, or (any other
// Straight, "none" by default) a free line to LeftEnd_Pixel, TopEnd_Pixel. A length of 0
// reaches the page border, worked out at every draw (the stored length stays 0).
//
// Dotted: only a horizontal or vertical line of LineStyle 2 (IsDotted), drawn as filled
// dots Thickness wide, DotSpace apart (0: twice the thickness), clamped to the page border,
// at most 10,000 a line; every other line is solid, in the preview, in print and in export.
// Export: the line goes to onData, with LeftEnd_Pixel / TopEnd_Pixel holding its end on the
// page for the call; the PDF export asks IsDotted and then has the dots exported one by one
// as oval elements (ExportDottedLineTo).

#include "report/elements/PrintElement.h"

class LineElement : public PrintElement {
public:
    static constexpr int kMaxDots = 10000;

    LineElement() = default;
    explicit LineElement(const LineElement* source);
    // A solid black horizontal line; millimetres.
    LineElement(double leftMM, double topMM, double lengthMM, double thicknessMM);

    ElementKind reportKind() const override { return ElementKind::Line; }
    LineElement* asLine() override { return this; }

    double DotSpace_Pixel = 0;
    double LeftEnd_Pixel = 0;
    double Length_Pixel = 0;
    Color LineColor;            // black
    qint64 LineStyle = 1;       // 1 solid, 2 dotted
    QString Straight = QStringLiteral("none");
    double Thickness_Pixel = 1;
    double TopEnd_Pixel = 0;

    virtual double DotSpace_MM() const;
    virtual void setDotSpace_MM(double v);
    virtual double DotSpace_Inch() const;
    virtual void setDotSpace_Inch(double v);
    virtual double LeftEnd_MM() const;
    virtual void setLeftEnd_MM(double v);
    virtual double LeftEnd_Inch() const;
    virtual void setLeftEnd_Inch(double v);
    virtual double Length_MM() const;
    virtual void setLength_MM(double v);
    virtual double Length_Inch() const;
    virtual void setLength_Inch(double v);
    virtual double Thickness_MM() const;
    virtual void setThickness_MM(double v);
    virtual double Thickness_Inch() const;
    virtual void setThickness_Inch(double v);
    virtual double TopEnd_MM() const;
    virtual void setTopEnd_MM(double v);
    virtual double TopEnd_Inch() const;
    virtual void setTopEnd_Inch(double v);

    // Whether the line is drawn as dots: LineStyle 2 on a horizontal or vertical line.
    bool IsDotted() const;
    // Exports the dots of a dotted line as oval elements, with the working values of the
    // last draw; nothing for a line that is not dotted or without a filter. Gives back the
    // filter, the resolution and the internal flag on every path.
    void ExportDottedLineTo(ReportExportFilter* filter);

    bool InCoordinates(double x, double y) override;
    bool InResizeCoordinates(double x, double y, qint64& corner) override;

    // The length of the last draw (a default length included).
    double drawLength() const { return mLength; }

protected:
    void drawSelf() final;
    virtual void lineDrawSelf() {}

private:
    enum class Orientation { Horizontal, Vertical, DiagonalLeftRight, DiagonalRightLeft, Free };
    Orientation orientation() const;
    void Line_translate_Property_To_PropertyPx();
    void DrawDottedLine();

    bool mExporting_Internal = false;
    double mDotSpace = 0;
    double mLeftEnd = 0;
    double mLength = 0;
    double mThickness = 0;
    double mTopEnd = 0;
};
