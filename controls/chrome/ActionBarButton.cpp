#include "controls/chrome/ActionBarButton.h"

#include <QImage>
#include <QPainter>

ActionBarButton::ActionBarButton(const QString& identifier, const QPixmap& icon, const QPixmap& iconMask,
                                 const QString& description, int deltaY, const QPixmap& identifierIcon,
                                 const Color& dotColor, bool hasDot)
    : deltaY(deltaY),
      DotColor(dotColor),
      HasDotColor(hasDot),
      pIcon(icon),
      pIconMask(iconMask),
      pIdentifier(identifier),
      pIdentifierIcon(identifierIcon),
      mDescription(description) {}

QPixmap ActionBarButton::icon() const {
    if (pIconMask.isNull()) return pIcon;
    if (pIcon.isNull()) return QPixmap();
    constexpr int side = 12;
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(0, 0, side, side), pIcon);
    }
    const QImage mask = pIconMask.toImage()
                            .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            const int alpha = qAlpha(row[x]) * (255 - m[x]) / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    return QPixmap::fromImage(img);
}
