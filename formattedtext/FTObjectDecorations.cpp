// The six decoration painters of inline items: background fill, selection highlight,
// underline, strikethrough, mark and hyperlink underline. The kinds' paint handlers call
// them in the order they need; each returns without drawing when the item does not
// carry its decoration. The line painters keep the fore colour they found; none of them
// restores the pen size.

#include "formattedtext/FTObject.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"

using FTUtilities::toInt;

namespace {

// Pen and vertical place of the underline and the hyperlink line.
FTInt setUnderlinePen(FTGraphics& g, FTInt y, bool printing, double scale) {
    if (printing) {
        g.setPenHeight(0.75 * scale);
        g.setPenWidth(0.75 * scale);
        return toInt(double(y) + 2.0 * scale);
    }
    g.setPenHeight(1);
    g.setPenWidth(1);
    return y + 1;
}

}  // namespace

void FTObject::drawUnderline(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing,
                             double scale) {
    if (getLength() == 0 || !underline || width < 1) return;
    const Color saved = g.foreColor();
    const FTInt v = setUnderlinePen(g, y, printing, scale);
    g.drawLine(double(x), double(v), double(x + width), double(v));
    g.setForeColor(saved);
}

void FTObject::drawStrikethrough(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing,
                                 double scale) {
    if (getLength() == 0 || !strikeThrough) return;
    const Color saved = g.foreColor();
    const double pen = printing ? scale : 1.0;
    g.setPenHeight(pen);
    g.setPenWidth(pen);
    const FTInt v = toInt(double(y) - getAscent(scale) / 3.0);
    g.drawLine(double(x), double(v), double(x + width), double(v));
    g.setForeColor(saved);
}

void FTObject::drawMark(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing,
                        double scale) {
    if (getLength() == 0 || !marked) return;
    const Color saved = g.foreColor();
    FTInt v;
    if (printing) {
        g.setPenHeight(2.0 * scale);
        g.setPenWidth(2.0 * scale);
        v = toInt(double(y) + 1.0 * scale);
    } else {
        g.setPenHeight(2);
        v = y + 1;
    }
    g.setForeColor(markColor);
    g.drawLine(double(x), double(v), double(x + width), double(v));
    g.setForeColor(saved);
}

void FTObject::drawHyperLink(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing,
                             double scale) {
    if (getLength() == 0 || extras().noHyperlinkUlNormal || extras().HyperLink.isEmpty() || width < 1) return;
    const Color saved = g.foreColor();
    const FTInt v = setUnderlinePen(g, y, printing, scale);
    Color c = getHyperLinkColor(0);
    if (colorOpacity() > 0) c.transparency = Color::clampByte(int(toInt(colorOpacity() / 100.0 * 255.0)));
    g.setForeColor(c);
    g.drawLine(double(x), double(v), double(x + width), double(v));
    g.setForeColor(saved);
}

void FTObject::drawObjectBackground(FTGraphics& g, FTInt x, FTInt rightEdge, double top,
                                    double height, bool printing, double scale) {
    if (!useBackgroundColor()) return;
    const double s = getObjectScale(printing, scale);
    FTInt w = toInt(getWidth(s, 0.0));
    if (rightEdge < x + w) w = rightEdge - x;
    if (w == 0) w = 5;  // an item without width still shows a patch of its background
    g.setForeColor(getBackgroundColor());
    g.fillRect(double(x), top, double(w), height);
}

void FTObject::drawSelectedBackground(FTGraphics& g, FTInt x, FTInt rightEdge, double top,
                                      double height, bool printing) {
    if (printing || !isSelected()) return;
    FTInt first, last;
    getSelection(first, last);
    const double scale = control().getDisplayScale();
    const FTInt sx = toInt(double(x) + getWidth(1, first - 1, scale, 0.0));
    FTInt sw;
    if (emptySelect) {
        sw = 5;
    } else {
        if (first == 1 && last == getLength()) sw = toInt(getWidth(scale, 0.0));
        else sw = toInt(getWidth(first, last, scale, 0.0));
        sw += 1;
        if (rightEdge < x + sw) sw = rightEdge - x;
    }
    const Color c = getObjectColor();
    saveSelectDimensions(sx, toInt(top), sw, toInt(height));
    g.setForeColor(c);
    g.fillRect(double(extras().selectX), double(extras().selectY), double(extras().selectWidth), double(extras().selectHeight));
}
