/*
 * Paints the grey area and title only when there is a title, and the outline last so the fill
 * cannot cover it.
 */
#include "controls/chrome/SmartBox.h"

#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"

#include <QFontMetricsF>
#include <QPainter>

void SmartBox::Event_Paint(QPainter& g) {
    const int W = width(), H = height();
    if (!Title.isEmpty()) {
        Draw::fillRect(g, 0, 0, W, H, Color(0xED, 0xED, 0xED));
        const QFont font = ChromeStyle::systemFont(12, true);
        g.setFont(font);
        // Derived from the font's height, so the title moves down with a taller font.
        const double baseline = QFontMetricsF(font).height() + 1;
        Draw::textAtBaseline(g, Title, 14, baseline, Color(0x33, 0x33, 0x33));
    }
    Draw::rectOutline(g, 0, 0, W, H, Color(0xC3, 0xC3, 0xC3));
}
