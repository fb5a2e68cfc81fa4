/*
 * Paints rectangles, lines, text, rounded rectangles and ovals at integer coordinates. Straight
 * edges become filled bands, while slanted lines and curved outlines are stroked with the pen from
 * pixelPen. A helper that changes the painter's state does so between save and restore, so the
 * caller's pen, brush and render hints survive the call. Shapes whose width or height is zero or
 * negative draw nothing.
 */
#include "platform/Draw.h"

#include <QPainter>
#include <QPen>

namespace Draw {

// An aliased square-capped pen covers the pixels of both end points; the outline and line
// helpers rely on that, so they pin the cap style rather than trust the painter's pen.
static QPen pixelPen(const Color& c, int width) {
    QPen pen(c.toQColor());
    // Qt treats width 0 as a cosmetic pen that ignores the painter's scale, hence the minimum of
    // 1.
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void rectOutline(QPainter& p, int x, int y, int w, int h, const Color& c, int penWidth) {
    if (w <= 0 || h <= 0) return;
    penWidth = std::max(1, penWidth);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Four filled bands: exact coverage whatever the pen width or device ratio.
    const QColor q = c.toQColor();
    // Clamping keeps a thick pen inside the rectangle: with w = 3 and penWidth = 5, bw is 3 and
    // both side bands start at x.
    const int bw = std::min(penWidth, w), bh = std::min(penWidth, h);
    p.fillRect(x, y, w, bh, q);
    p.fillRect(x, y + h - bh, w, bh, q);
    p.fillRect(x, y, bw, h, q);
    p.fillRect(x + w - bw, y, bw, h, q);
    p.restore();
}

void fillRect(QPainter& p, int x, int y, int w, int h, const Color& c) {
    if (w <= 0 || h <= 0) return;
    p.fillRect(x, y, w, h, c.toQColor());
}

void line(QPainter& p, int x1, int y1, int x2, int y2, const Color& c, int penWidth) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (x1 == x2 || y1 == y2) {
        // Axis-parallel lines as filled bands: both end points, exact width.
        const int w = std::max(1, penWidth);
        // The +1 takes in the second end point: x from 2 to 5 fills 4 columns. Extra width grows
        // downwards here, and to the right for a vertical line, not around the centre.
        if (y1 == y2) p.fillRect(std::min(x1, x2), y1, std::abs(x2 - x1) + 1, w, c.toQColor());
        else p.fillRect(x1, std::min(y1, y2), w, std::abs(y2 - y1) + 1, c.toQColor());
    } else {
        p.setPen(pixelPen(c, penWidth));
        p.drawLine(x1, y1, x2, y2);
        p.drawPoint(x2, y2);
    }
    p.restore();
}

void textAtBaseline(QPainter& p, const QString& text, double x, double baseline, const Color& c) {
    p.save();
    p.setPen(c.toQColor());
    p.drawText(QPointF(x, baseline), text);
    p.restore();
}

void roundRectOutline(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const Color& c) {
    if (w <= 0 || h <= 0) return;
    p.save();
    p.setPen(pixelPen(c, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the centre of the 1-wide stroke on pixel centres: x = 10 and w =
    // 20 give a path from 10.5 to 29.5, so the stroke spans 10 to 30. Qt takes corner radii, so
    // the arc width and height are halved.
    p.drawRoundedRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1), arcW / 2.0, arcH / 2.0);
    p.restore();
}

void fillRoundRect(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const Color& c) {
    if (w <= 0 || h <= 0) return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c.toQColor());
    p.drawRoundedRect(QRectF(x, y, w, h), arcW / 2.0, arcH / 2.0);
    p.restore();
}

void ovalOutline(QPainter& p, int x, int y, int w, int h, const Color& c) {
    if (w <= 0 || h <= 0) return;
    p.save();
    p.setPen(pixelPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
    p.restore();
}

void fillOval(QPainter& p, int x, int y, int w, int h, const Color& c) {
    if (w <= 0 || h <= 0) return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c.toQColor());
    p.drawEllipse(QRectF(x, y, w, h));
    p.restore();
}

}  // namespace Draw
