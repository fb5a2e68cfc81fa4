/*
 * Holds what one custom button shows and, when a mask is set, blends picture and mask into a small
 * translucent pixmap; without a mask the stored picture is handed out unchanged.
 */
#include "controls/chrome/ActionBarButton.h"

#include <QImage>
#include <QPainter>

ActionBarButton::ActionBarButton(const QString& identifier, const QPixmap& icon, const QPixmap& iconMask,
                                 const QString& description, int deltaY, const QPixmap& identifierIcon,
                                 const Color& dotColor, bool hasDot)
    : deltaY(deltaY),
      DotColor(dotColor),
      HasDotColor(hasDot),
      mIcon(icon),
      mIconMask(iconMask),
      mIdentifier(identifier),
      mIdentifierIcon(identifierIcon),
      mDescription(description) {}

QPixmap ActionBarButton::icon() const {
    if (mIconMask.isNull()) return mIcon;
    // With no picture the result is null even when a mask is set, so the bar treats the button as
    // a text button.
    if (mIcon.isNull()) return QPixmap();
    constexpr int side = 12;
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(0, 0, side, side), mIcon);
    }
    const QImage mask = mIconMask.toImage()
                            .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            // Mask 0 keeps a pixel's alpha and 255 clears it; a mask value of 55 on an opaque
            // pixel leaves 255 * 200 / 255 = 200.
            const int alpha = qAlpha(row[x]) * (255 - m[x]) / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    return QPixmap::fromImage(img);
}
