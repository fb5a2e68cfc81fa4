#pragma once
// What the chrome controls share for drawing: the two system fonts they name, the scale
// of the device a paint goes to, the strip borders, grip and gradient that several strips
// draw alike, and pictures kept at two densities.
//
// "SmallSystem" and "System" are the user-interface fonts at 11 and 13 pixels (a size of 0
// means that default); the family is "Lucida Grande", which the program serves with DejaVu
// Sans. A picture at two densities is made from name.png and name@2x.png in the chrome
// resources; it is loaded on first use and kept for the rest of the run. Its size is
// measured at normal density, and drawing picks the double-density image for any device
// whose scale is above 1.

#include "platform/Color.h"

#include <QPixmap>
#include <QString>

class QFont;
class QPainter;

namespace ChromeStyle {

QFont smallSystemFont(int size = 0, bool bold = false);
QFont systemFont(int size = 0, bool bold = false);

// Horizontal scale of the device the painter draws on (2 on a double-density screen or
// image; 1 otherwise).
qreal scaleFactor(const QPainter& g);

// The hair-line frame of a strip of w x h on the chosen sides, in the strips' border
// colour; the right side in the lighter grey when lighterRight.
void drawBorder(QPainter& g, int w, int h, bool top, bool bottom, bool left, bool right, bool lighterRight = false);
// The grip in the lower right corner of a strip of w x h by which its top edge is dragged:
// three dark lines, each with a light one under it.
void drawVerticalGrip(QPainter& g, int w, int h);
// A vertical gradient from top to bottom colour over rows y to y + h (h + 1 rows, the last
// just below the rectangle), from x to x + w, then row y again in the line colour. Every
// row is opaque. Coordinates past Qt's int are clamped.
void verticalGradient(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, const Color& top, const Color& bottom,
                      const Color& line);

}  // namespace ChromeStyle

class ChromePicture {
public:
    // The shared picture of that name; a missing file gives a null picture.
    static const ChromePicture& named(const QString& name);

    bool isNull() const { return mNormal.isNull(); }
    // Size at normal density.
    QSize size() const { return mNormal.size(); }
    int width() const { return mNormal.width(); }
    int height() const { return mNormal.height(); }
    // The image for a device of the given scale; the double-density one carries a device
    // pixel ratio of 2, so it draws at the same logical size.
    QPixmap forScale(qreal scale) const;
    // Draws at natural size with the top left corner at (x, y).
    void draw(QPainter& g, int x, int y) const;

private:
    QPixmap mNormal;
    QPixmap mDouble;
};
