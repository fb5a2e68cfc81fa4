#pragma once
// The report layer's retained scene: shapes in device pixels of the print resolution, kept
// by the elements between refreshes and drawn by one QPainter renderer (ShapeRenderer).
//
// Placing: rectangles, rounded rectangles, ovals and pictures are placed by their centre
// (X, Y); a text by an anchor point, standing on its baseline at Y and beginning at X
// (anchor Left), ending at X (Right) or centred on X (Center, the default); a curve runs
// from (X, Y) to (X2, Y2); a figure's points are relative to (X, Y). Border and Fill are
// opacities in percent (0 draws nothing). A group draws its children in order, moved by
// (X, Y) and scaled by Scale about the origin; children are shared pointers, so an element
// appended to two groups (a page's drawing and a group's) is one object.

#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

#include "platform/Color.h"

class Object2D {
public:
    enum class Kind { Group, String, Rect, RoundRect, Oval, Curve, Figure, Pixmap };
    virtual ~Object2D() = default;
    virtual Kind kind() const = 0;

    double X = 0;
    double Y = 0;
    double Rotation = 0;       // radians, about (X, Y)
    double BorderWidth = 1;
    Color BorderColor;
    double Border = 100;       // opacity of the outline, percent
    Color FillColor;
    double Fill = 100;         // opacity of the fill, percent
};

class Group2D : public Object2D {
public:
    Kind kind() const override { return Kind::Group; }
    double Scale = 1;

    int Count() const { return int(mChildren.size()); }
    // By 0-based index; throws OutOfBoundsException outside 0..Count-1.
    std::shared_ptr<Object2D> Item(int index) const;
    void Append(std::shared_ptr<Object2D> shape);
    void Insert(int index, std::shared_ptr<Object2D> shape);
    // Removes the child that is this object (identity), if held.
    void Remove(const Object2D* shape);
    void RemoveAt(int index);
    void RemoveAll();
    const std::vector<std::shared_ptr<Object2D>>& children() const { return mChildren; }

private:
    std::vector<std::shared_ptr<Object2D>> mChildren;
};

class StringShape : public Object2D {
public:
    enum class Anchor { Center, Left, Right };
    Kind kind() const override { return Kind::String; }
    QString Text;
    QString TextFont = QStringLiteral("Arial");
    double TextSize = 12;      // pixel size of the font
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    Anchor HorizontalAlignment = Anchor::Center;
    // The text's colour is FillColor.
};

class RectShape : public Object2D {
public:
    Kind kind() const override { return Kind::Rect; }
    double Width = 0;
    double Height = 0;
};

class RoundRectShape : public RectShape {
public:
    Kind kind() const override { return Kind::RoundRect; }
    double CornerWidth = 0;
    double CornerHeight = 0;
};

class OvalShape : public RectShape {
public:
    Kind kind() const override { return Kind::Oval; }
};

class CurveShape : public Object2D {
public:
    Kind kind() const override { return Kind::Curve; }
    double X2 = 0;
    double Y2 = 0;
    int Order = 0;             // 0: a straight segment
};

class FigureShape : public Object2D {
public:
    Kind kind() const override { return Kind::Figure; }
    std::vector<QPointF> Points;   // relative to (X, Y); drawn closed
};

class PixmapShape : public Object2D {
public:
    Kind kind() const override { return Kind::Pixmap; }
    QImage Image;              // centred on (X, Y); null draws nothing
    // The drawn size in device pixels; 0 draws the image at its own pixel size (a picture
    // capped to the size limits is drawn at the size it stands for).
    double Width = 0;
    double Height = 0;
};
