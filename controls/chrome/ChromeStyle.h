#pragma once
// What the chrome controls share for drawing: the two system fonts they name, the scale
// of the device a paint goes to, and pictures kept at two densities.
//
// "SmallSystem" and "System" are the user-interface fonts at 11 and 13 pixels (a size of 0
// means that default); the family is "Lucida Grande", which the program serves with DejaVu
// Sans. A picture at two densities is made from name.png and name@2x.png in the chrome
// resources; it is loaded on first use and kept for the rest of the run. Its size is
// measured at normal density, and drawing picks the double-density image for any device
// whose scale is above 1.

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
