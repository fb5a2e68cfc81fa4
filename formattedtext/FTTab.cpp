/*
 * Measures and paints a tab as a gap whose width depends on where it starts. The width methods
 * both answer through reach, which turns the stored stop into a distance from the starting offset.
 * Painting derives that offset from x and the left edge, then asks for the width again, so
 * tabPosition must be set before measuring or drawing.
 */
#include "formattedtext/FTTab.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"

#include <cmath>

using FTUtilities::toInt;

FTTab::FTTab(FTOwner* control, bool newId) : FTObject(control, newId) { reset(); }

std::shared_ptr<FTObject> FTTab::clone() {
    auto c = std::make_shared<FTTab>(getControl(), false);
    // copy hands over the attributes held by the base class; tabPosition belongs to FTTab and
    // needs its own line.
    copy(*c);
    c->tabPosition = tabPosition;
    return c;
}

double FTTab::Event_Ascent(double scale) {
    const FTOwner& c = control();
    return double(FTUtilities::getStringAscent(c.DefaultFont(), double(c.DefaultFontSize()), scale));
}

// The height is taken at the unscaled size and then multiplied, whereas the ascent is measured at
// the scaled size: for size 12 at scale 1.5, 12 px times 1.5 against a font of 18 px.
double FTTab::Event_Height(double scale) {
    const FTOwner& c = control();
    return double(FTUtilities::getStringHeight(c.DefaultFont(), double(c.DefaultFontSize()), scale));
}

// A stop at 0.5 inch, scale 1 and offset 10 gives 36 - 10 = 26; at scale 2 and offset 20 it gives
// 72 - 20 = 52.
double FTTab::reach(double scale, double xOffset) const {
    // The stop at the scale the line is measured at: points when composing, pixels at the
    // display (or printing) scale when drawing, so text after a tab lines up at any zoom.
    const double w = std::ceil(FTUtilities::getScaledLength(tabPosition, scale, 72.0) - xOffset);
    return w > 0 ? w : 0.0;  // a tab past its stop takes no room, it never takes room back
}

double FTTab::Event_Width(double scale, double xOffset) { return reach(scale, xOffset); }

double FTTab::Event_PartialWidth(FTInt, FTInt, double scale, double xOffset) { return reach(scale, xOffset); }

void FTTab::Event_PaintBackground(FTGraphics& g, FTInt x, FTInt, FTInt leftEdge, FTInt rightEdge,
                                  double top, double height, bool printing, double scale) {
    // Must stay the same expression as in Event_PaintForeground, or the fill and the underline
    // would differ in width.
    const double offset = double(x - leftEdge - 1);
    FTInt width = 0;
    Color color;
    if (isSelected()) {
        width = toInt(getWidth(getObjectScale(printing, scale), offset));
        color = getObjectColor();
        saveSelectDimensions(x, toInt(top), width, toInt(height));
    } else if (useBackgroundColor()) {
        width = toInt(getWidth(getObjectScale(printing, scale), offset));
        color = getBackgroundColor();
    } else {
        return;
    }
    // Clips only the fill: the selection dimensions saved above keep the full width.
    if (x + width > rightEdge) width = rightEdge - x;
    g.setForeColor(color);
    g.fillRect(double(x), top, double(width), height);
}

void FTTab::Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt,
                                  double, double, bool printing, double scale) {
    const FTInt width = toInt(getWidth(getObjectScale(printing, scale), double(x - leftEdge - 1)));
    drawUnderline(g, width, x, y, printing, scale);
    drawMark(g, width, x, y, printing, scale);
    drawStrikethrough(g, width, x, y, printing, scale);
    const FTOwner& c = control();
    if (c.ShowInvisibles && !printing) {
        g.setForeColor(c.InvisiblesColor);
        g.setTextFont(QStringLiteral("Arial"));
        g.setTextSize(24.0 * scale);
        g.setBold(false);
        g.setItalic(false);
        g.drawString(QStringLiteral("."), double(x), double(y));
    }
}
