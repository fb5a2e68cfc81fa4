/*
 * Shrinks a picture to fit a box by drawing it into a new image, leaving the caller's picture as
 * it was.
 */
#include "app/util/PictureHelpers.h"

#include <QPainter>
#include <algorithm>

#include "platform/Color.h"

namespace {

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, which would show through the transparent parts of the
    // drawing.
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

}  // namespace

namespace Utils {

QImage SimpleScalePicture(const QImage& picture, int maxWidth, int maxHeight) {
    if (picture.isNull()) return QImage();
    // 400 x 200 in a 100 x 100 box gives min(0.25, 0.5, 1.0), so 100 x 50.
    const double ratio = std::min({double(maxWidth) / picture.width(), double(maxHeight) / picture.height(), 1.0});
    if (!(ratio > 0)) return QImage();
    // The sizes truncate: 1000 x 1 at ratio 0.1 has height 0, and scaledCopy returns null.
    return scaledCopy(picture, int(picture.width() * ratio), int(picture.height() * ratio));
}

}  // namespace Utils

namespace PictureEffects {

QImage GetPictureShadow(const QImage&, const Color&, double, float) { return QImage(); }

}  // namespace PictureEffects
