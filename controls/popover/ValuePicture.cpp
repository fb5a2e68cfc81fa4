/*
 * Turns BLOB bytes into the image the cell editor paints. The probe works on a possibly partial
 * value, decode needs the full bytes, and boxed lays the result out on a canvas of fixed size.
 * Failure is reported as false or a null image, which the panel takes as its cue to show a hex
 * dump.
 */
#include "controls/popover/ValuePicture.h"

#include "platform/Color.h"
#include "platform/Draw.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace ValuePicture {

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr Color kFrame = Color::fromInteger(0xA0A5AA);

// Works in place on one 32-bit word per pixel, so the image must have a 32-bit format such as the
// ARGB32 that boxed creates. The match is exact: 0xFFFEFEFE stays opaque.
void whiteToTransparent(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), kWhite, QRgb(0));
    }
}
}  // namespace

bool looksLikePicture(const QByteArray& head) {
    if (head.isEmpty()) return false;
    QBuffer buffer;
    buffer.setData(head);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    return QImageReader(&buffer).canRead();
}

QImage decode(const QByteArray& bytes, int maxSide) {
    if (bytes.isEmpty()) return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    // A format may announce no valid size. Such data passes here, which is why the decoded image
    // is measured again below.
    if (announced.isValid() && (announced.width() > maxSide || announced.height() > maxSide)) return QImage();
    QImage image;
    if (!reader.read(&image)) return QImage();
    if (image.width() > maxSide || image.height() > maxSide) return QImage();
    return image;
}

QImage boxed(const QImage& picture, int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    QImage box(width, height, QImage::Format_ARGB32);
    box.fill(kWhite);
    {
        QPainter p(&box);
        Draw::rectOutline(p, 0, 0, width, height, kFrame);
        const int innerW = width - 2, innerH = height - 2;
        if (!picture.isNull() && innerW > 0 && innerH > 0) {
            QSize size = picture.size();
            // A 400 x 100 picture in a 202 x 102 box has 200 x 100 inside, shrinks to 200 x 50 and
            // lands at (1, 26).
            if (size.width() > innerW || size.height() > innerH) size.scale(innerW, innerH, Qt::KeepAspectRatio);
            // A very flat picture can scale to a side of zero: 5000 x 1 into 200 x 100 gives 200 x
            // 0, raised here to 200 x 1.
            size = size.expandedTo(QSize(1, 1));
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRect target((innerW - size.width()) / 2 + 1, (innerH - size.height()) / 2 + 1, size.width(),
                               size.height());
            p.drawImage(target, picture);
        }
    }
    whiteToTransparent(box);
    return box;
}

}  // namespace ValuePicture
