#include "controls/chrome/HeaderBar.h"

#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/ZaviksUITools.h"
#include "platform/Draw.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr Color kBorder(0xA0, 0xA5, 0xAA);
constexpr Color kLighter(0xC3, 0xC3, 0xC3);
constexpr Color kGripDark(0x22, 0x22, 0x22);
constexpr Color kGripLight(0xF2, 0xF3, 0xF2);
}  // namespace

void HeaderBar::Event_Open() {
    ZaviksUITools::CtrlSetGeometry(this, QRect(x(), y(), width(), 20));
}

int HeaderBar::titleWidthLimit() const {
    return width() - (HasVerticalResizer ? 25 : 7);
}

void HeaderBar::Event_Paint(QPainter& g) {
    const int W = width(), H = height();
    if (BorderTop) Draw::line(g, 0, 0, W, 0, kBorder);
    if (BorderBottom) Draw::line(g, 0, H - 1, W, H - 1, kBorder);
    if (BorderLeft) Draw::line(g, 0, 0, 0, H, kBorder);
    if (BorderRight) Draw::line(g, W - 1, 0, W - 1, H, RightBorderLighter ? kLighter : kBorder);
    if (!Title.isEmpty()) {
        const QFont font = ChromeStyle::smallSystemFont(0, true);
        g.setFont(font);
        const QString shown =
            QFontMetrics(font).elidedText(Title.toUpper(), Qt::ElideRight, std::max(0, titleWidthLimit()));
        Draw::textAtBaseline(g, shown, 7, H - 6, Color(0x34, 0x34, 0x34));
    }
    if (!HasVerticalResizer) return;
    for (int dy : {13, 10, 7}) Draw::line(g, W - 16, H - dy, W - 7, H - dy, kGripDark);
    for (int dy : {12, 9, 6}) Draw::line(g, W - 15, H - dy, W - 6, H - dy, kGripLight);
}
