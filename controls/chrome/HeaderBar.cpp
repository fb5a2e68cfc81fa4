/*
 * Draws the strip's border, then its title, and the grip last, with titleWidthLimit cutting the
 * title short enough to stay clear of the grip.
 */
#include "controls/chrome/HeaderBar.h"

#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/ControlGeometry.h"
#include "platform/Draw.h"

#include <QFontMetrics>
#include <QPainter>

void HeaderBar::Event_Open() {
    // Using CtrlSetGeometry also makes the 20 pixel height the base in the parent's edge locks, so
    // later window resizes start from it.
    ControlGeometry::CtrlSetGeometry(this, QRect(x(), y(), width(), 20));
}

int HeaderBar::titleWidthLimit() const {
    return width() - (HasVerticalResizer ? 25 : 7);
}

void HeaderBar::Event_Paint(QPainter& g) {
    const int W = width(), H = height();
    ChromeStyle::drawBorder(g, W, H, BorderTop, BorderBottom, BorderLeft, BorderRight, RightBorderLighter);
    if (!Title.isEmpty()) {
        const QFont font = ChromeStyle::smallSystemFont(0, true);
        g.setFont(font);
        // A narrow bar gives a negative limit (width 20 with the grip gives -5), hence the floor
        // of 0.
        const QString shown =
            QFontMetrics(font).elidedText(Title.toUpper(), Qt::ElideRight, std::max(0, titleWidthLimit()));
        Draw::textAtBaseline(g, shown, 7, H - 6, Color(0x34, 0x34, 0x34));
    }
    if (HasVerticalResizer) ChromeStyle::drawVerticalGrip(g, W, H);
}
