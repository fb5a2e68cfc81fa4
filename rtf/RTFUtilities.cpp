/*
 * Converts what RTF text stores as digits and words: lengths, colour keys, hex bytes and pictures.
 * The functions share no state. On the way out, convertPNG runs a picture through
 * pictureToPNGString and binaryToHex and wraps the digits in a group; on the way in, hexToBinary
 * gives bytes that stringToPicture can decode. Unusable picture data comes back as a null image,
 * while a picture that cannot be encoded throws.
 */
#include "rtf/RTFUtilities.h"

#include "platform/Exceptions.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace RTFUtilities {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A character that is no hex digit changes the value but not the length of the result: "4G"
// decodes to the byte 0x40.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

qint64 inchesToTWIPS(double inches) {
    const double twips = inches * 1440.0;
    // NaN and lengths beyond 64 bits never reach an undefined conversion.
    if (std::isnan(twips)) return 0;
    // 9.2e18 lies just under 2^63 (about 9.223e18), so whatever passes both tests fits a qint64;
    // longer lengths and infinities saturate.
    if (twips >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (twips <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(twips);
}

double TWIPSToInches(qint64 twips) { return double(twips) / 1440.0; }

QString colorToString(const Color& color) {
    return QStringLiteral("%1 %2 %3").arg(color.red).arg(color.green).arg(color.blue);
}

QByteArray binaryToHex(const QByteArray& bytes) {
    QByteArray hex(bytes.size() * 2, Qt::Uninitialized);
    char* out = hex.data();
    for (const char b : bytes) {
        // Without the unsigned cast, a byte such as 0xE9 could be negative, and the shift would
        // then index before the digit table.
        const auto v = static_cast<unsigned char>(b);
        *out++ = kHexDigits[v >> 4];
        *out++ = kHexDigits[v & 0x0F];
    }
    return hex;
}

QByteArray hexToBinary(QByteArrayView hex) {
    const qsizetype count = hex.size() / 2;
    QByteArray bytes(count, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype k = 0; k < count; ++k)
        out[k] = char((hexValue(hex[2 * k]) << 4) | hexValue(hex[2 * k + 1]));
    return bytes;
}

QByteArray pictureToPNGString(const QImage& picture) {
    if (picture.isNull()) return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture) || bytes.isEmpty())
        throw IOException(QStringLiteral("The picture could not be encoded as PNG."));
    return bytes;
}

QByteArray convertPNG(const QImage& picture) {
    // pictureToPNGString returns nothing for a null picture, so without this test the group would
    // be written with sizes of 0 and no data.
    if (picture.isNull()) throw NilObjectException(QStringLiteral("convertPNG needs a picture."));
    QByteArray group("{\\pict \\pngblip \\picw");
    group += QByteArray::number(picture.width());
    group += " \\pich";
    group += QByteArray::number(picture.height());
    group += ' ';
    group += binaryToHex(pictureToPNGString(picture));
    group += '}';
    return group;
}

void appendBytes(QByteArray& to, QByteArrayView bytes) {
    const qsizetype needed = to.size() + bytes.size();
    // Doubling keeps the number of reallocations low: 90 bytes in a capacity of 100 plus 20 more
    // reserve 200, not 110. The larger value wins when a single append exceeds the doubled
    // capacity.
    if (needed > to.capacity()) to.reserve(std::max(needed, 2 * to.capacity()));
    to.append(bytes.data(), bytes.size());
}

bool pictureSizeAllowed(qint64 width, qint64 height) {
    // The sides are bounded before they are multiplied, so the product cannot overflow. The area
    // is the tighter limit: 16384 x 4096 is just allowed, 16384 x 4097 is not.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

QImage stringToPicture(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxPictureBytes) return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The declared size is checked before any pixel is allocated.
    const QSize declared = reader.size();
    // A format may not tell its size before decoding; the invalid size then passes here, and the
    // decoded picture is checked below instead.
    if (declared.isValid() && !pictureSizeAllowed(declared.width(), declared.height())) return QImage();
    QImage picture = reader.read();
    if (picture.isNull() || !pictureSizeAllowed(picture.width(), picture.height())) return QImage();
    return picture;
}

QImage JPEGStringToPicture(const QByteArray& bytes) { return stringToPicture(bytes); }
QImage PNGStringToPicture(const QByteArray& bytes) { return stringToPicture(bytes); }

}  // namespace RTFUtilities
