#include "app/util/PictureHelpers.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "platform/Color.h"
#include "platform/Draw.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr Color kFrame = Color::fromInteger(0xA0A5AA);

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The whole picture drawn scaled into a new width x height picture.
QImage scaledCopy(const QImage& picture, int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    QImage out = blank(width, height);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, width, height), picture);
    return out;
}

// Pure white pixels become fully transparent.
void markTransparent(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), kWhite, QRgb(0));
    }
}

}  // namespace

namespace Utils {

QImage PictureFromString(const QByteArray& data) {
    if (data.isEmpty()) return QImage();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image)) return QImage();
    return image;
}

QImage ScalePicture(const QImage& picture, int width, int height, bool) {
    if (width <= 0 || height <= 0) return QImage();
    QImage box(width, height, QImage::Format_ARGB32);
    box.fill(kWhite);
    {
        QPainter p(&box);
        Draw::rectOutline(p, 0, 0, width, height, kFrame);
        const int innerW = width - 2, innerH = height - 2;
        QImage shown = picture;
        if (!picture.isNull() && (picture.width() > innerW || picture.height() > innerH)) {
            const double ratio = std::min(double(innerW) / picture.width(), double(innerH) / picture.height());
            shown = scaledCopy(picture, int(picture.width() * ratio), int(picture.height() * ratio));
            markTransparent(shown);   // the scaled copy is marked too: its white is not drawn
        }
        if (!shown.isNull())
            p.drawImage(QPoint((innerW - shown.width()) / 2, (innerH - shown.height()) / 2 + 1), shown);
    }
    markTransparent(box);
    return box;
}

QImage SimpleScalePicture(const QImage& picture, int maxWidth, int maxHeight) {
    if (picture.isNull()) return QImage();
    const double ratio = std::min({double(maxWidth) / picture.width(), double(maxHeight) / picture.height(), 1.0});
    if (!(ratio > 0)) return QImage();
    return scaledCopy(picture, int(picture.width() * ratio), int(picture.height() * ratio));
}

}  // namespace Utils

namespace GraphicsStuff {

QImage GetPictureShadow(const QImage&, const Color&, double, float) { return QImage(); }

}  // namespace GraphicsStuff
