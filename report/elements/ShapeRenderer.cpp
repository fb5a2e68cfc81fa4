/*
 * Paints a scene of shapes by switching on each shape's kind and casting to the matching class. A
 * group moves and scales the painter and then calls draw again for its children, so nested groups
 * add up their transformations. Other kinds set up rotation, pen and brush through the helpers and
 * paint with QPainter, text going through PaintedLine. Every call brackets its changes with save
 * and restore, so a shape leaves no state behind for its siblings.
 */
#include "report/elements/ShapeRenderer.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "platform/fonts/PaintedLine.h"
#include "report/elements/Shapes2D.h"

namespace {

// The colour at an opacity in percent, on top of the colour's own transparency.
QColor rendererColor(const Color& c, double percent) {
    QColor q = c.toQColor();
    // The two factors multiply: a half-transparent colour at 50 percent ends with alpha 0.25. The
    // clamp keeps percentages outside 0 to 100 from giving an invalid alpha.
    q.setAlphaF(float(q.alphaF() * std::clamp(percent, 0.0, 100.0) / 100.0));
    return q;
}

void rendererSetPenBrush(QPainter& p, const Object2D& s, bool filled) {
    // Border is an opacity in percent, BorderWidth the pen's width. Both must be positive: Qt
    // draws a pen of width 0 as a one-pixel line, so no border needs NoPen.
    if (s.Border > 0 && s.BorderWidth > 0) {
        QPen pen(rendererColor(s.BorderColor, s.Border), s.BorderWidth);
        // Keeps the corners of outlined boxes pointed; Qt's default join is a bevel.
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    if (filled && s.Fill > 0) p.setBrush(rendererColor(s.FillColor, s.Fill));
    else p.setBrush(Qt::NoBrush);
}

// Turns the painter about (X, Y) by the shape's rotation.
void rendererRotate(QPainter& p, const Object2D& s) {
    if (s.Rotation == 0) return;
    // Moves the origin to (X, Y), turns, and moves it back, so the shape can go on using its own
    // coordinates. Rotation is in radians, QPainter wants degrees.
    p.translate(s.X, s.Y);
    p.rotate(s.Rotation * 180.0 / M_PI);
    p.translate(-s.X, -s.Y);
}

void rendererText(QPainter& p, const StringShape& s) {
    // Text is painted in the fill colour, so a fill opacity of 0 leaves nothing to draw.
    if (s.Text.isEmpty() || s.TextSize <= 0 || s.Fill <= 0) return;
    QFont font(s.TextFont);
    // Pixel sizes are whole and must be above 0: a TextSize of 0.3 would round to 0 and is raised
    // to 1.
    font.setPixelSize(std::max(1, int(std::lround(s.TextSize))));
    font.setBold(s.Bold);
    font.setItalic(s.Italic);
    font.setUnderline(s.Underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    // Measured with the font just set up, since the anchor needs the final width. A text 40 wide
    // at X 100 starts at 80 when centred, at 60 when right-aligned and at 100 otherwise.
    const double width = QFontMetricsF(font).horizontalAdvance(s.Text);
    double x = s.X;
    if (s.HorizontalAlignment == StringShape::Anchor::Center) x -= width / 2;
    else if (s.HorizontalAlignment == StringShape::Anchor::Right) x -= width;
    const QColor colour = rendererColor(s.FillColor, s.Fill);
    p.setPen(colour);
    // Marks on their bases, and characters no font has as the same boxes (also in a face
    // whose own box is empty, as in the PDF), on the screen and on paper alike.
    PaintedLine::draw(p, s.Text, font, QPointF(x, s.Y), colour);
}

// The box a shape's outline is stroked on: inset by half the pen, so an outlined box of
// W x H covers exactly W x H, as the program's drawing helpers do (platform/Draw).
QRectF rendererStrokeBox(const Object2D& s, const QRectF& box) {
    if (s.Border <= 0 || s.BorderWidth <= 0) return box;
    // A 100 x 50 box with a pen of 4 is stroked on 96 x 46. Limiting the inset to half of each
    // side keeps a thick pen from turning the box inside out: a pen of 80 insets it by 25, down to
    // height 0.
    const double half = std::min({s.BorderWidth / 2, box.width() / 2, box.height() / 2});
    return box.adjusted(half, half, -half, -half);
}

}  // namespace

namespace ShapeRenderer {

void draw(QPainter& p, const Object2D& shape) {
    // Paired with the restore at the end. Cases with nothing to draw must leave by break, not
    // return, or the painter's state stack stays unbalanced.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (shape.kind()) {
    case Object2D::Kind::Group: {
        const auto& g = static_cast<const Group2D&>(shape);
        // Moved before scaling, so Scale affects the children but not the group's own position:
        // with the group at (10, 20) and Scale 2, a child at (5, 5) lands at (20, 30). Children
        // are painted in list order, later ones on top.
        p.translate(g.X, g.Y);
        if (g.Scale != 1) p.scale(g.Scale, g.Scale);
        for (const auto& child : g.children())
            if (child) draw(p, *child);
        break;
    }
    case Object2D::Kind::String:
        rendererRotate(p, shape);
        rendererText(p, static_cast<const StringShape&>(shape));
        break;
    case Object2D::Kind::Rect: {
        const auto& r = static_cast<const RectShape&>(shape);
        rendererRotate(p, r);
        rendererSetPenBrush(p, r, true);
        // X and Y are the centre, which is also the point of rotation: X 50 with Width 20 spans 40
        // to 60.
        p.drawRect(rendererStrokeBox(r, QRectF(r.X - r.Width / 2, r.Y - r.Height / 2, r.Width, r.Height)));
        break;
    }
    case Object2D::Kind::RoundRect: {
        const auto& r = static_cast<const RoundRectShape&>(shape);
        rendererRotate(p, r);
        rendererSetPenBrush(p, r, true);
        const QRectF box = rendererStrokeBox(r, QRectF(r.X - r.Width / 2, r.Y - r.Height / 2, r.Width, r.Height));
        // The corner sizes are full diameters, Qt takes radii: a CornerWidth of 10 gives a radius
        // of 5.
        if (r.CornerWidth > 0 && r.CornerHeight > 0) p.drawRoundedRect(box, r.CornerWidth / 2, r.CornerHeight / 2);
        else p.drawRect(box);
        break;
    }
    case Object2D::Kind::Oval: {
        const auto& r = static_cast<const OvalShape&>(shape);
        rendererRotate(p, r);
        rendererSetPenBrush(p, r, true);
        p.drawEllipse(rendererStrokeBox(r, QRectF(r.X - r.Width / 2, r.Y - r.Height / 2, r.Width, r.Height)));
        break;
    }
    case Object2D::Kind::Curve: {
        const auto& c = static_cast<const CurveShape&>(shape);
        if (c.Border <= 0 || c.BorderWidth <= 0) break;
        QPen pen(rendererColor(c.BorderColor, c.Border), c.BorderWidth);
        // Ends the line exactly at its end points; Qt's default square cap would lengthen it by
        // half the pen at each end.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(c.X, c.Y), QPointF(c.X2, c.Y2));
        break;
    }
    case Object2D::Kind::Figure: {
        const auto& f = static_cast<const FigureShape&>(shape);
        if (f.Points.size() < 2) break;
        rendererRotate(p, f);
        rendererSetPenBrush(p, f, true);
        QPolygonF polygon;
        // Points are offsets from (X, Y). drawPolygon joins the last one to the first, so the list
        // need not repeat its start.
        for (const QPointF& pt : f.Points) polygon << QPointF(f.X + pt.x(), f.Y + pt.y());
        p.drawPolygon(polygon);
        break;
    }
    case Object2D::Kind::Pixmap: {
        const auto& px = static_cast<const PixmapShape&>(shape);
        if (px.Image.isNull()) break;
        rendererRotate(p, px);
        // Each side falls back to the picture's own pixel size separately: a 200 x 100 picture
        // with Width 50 and Height 0 is drawn 50 x 100.
        const double w = px.Width > 0 ? px.Width : px.Image.width();
        const double h = px.Height > 0 ? px.Height : px.Image.height();
        p.drawImage(QRectF(px.X - w / 2.0, px.Y - h / 2.0, w, h), px.Image);
        break;
    }
    }
    p.restore();
}

}  // namespace ShapeRenderer
