#pragma once
// Small conversions that the RTF reader and writer share: twips, colour keys, hexadecimal
// text, and pictures to and from PNG bytes and RTF picture groups.
//
// Units: RTF lengths are twips, 1440 to the inch. Pictures are QImage; picture bytes and
// hex text are plain QByteArray with no encoding.
//
// Limits: pictures decoded from outside data are refused (a null QImage) when a side is
// over kMaxPictureSide pixels or the area over kMaxPicturePixels; the reader refuses
// picture data over kMaxPictureBytes before it decodes anything.

#include "platform/Color.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace RTFUtilities {

// Paragraph alignment as the reader and writer count it. NoAlignment names no RTF word:
// it is what a paragraph reset leaves and what a writer context holds until set.
enum RTFAlignment : qint64 {
    Left = 0,
    Center = 1,
    Right = 2,
    Full = 3,
    NoAlignment = 4,
};

constexpr qint64 kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 64ll * 1024 * 1024;
constexpr qint64 kMaxPictureBytes = 64ll * 1024 * 1024;

// inches x 1440, truncated toward zero.
qint64 inchesToTWIPS(double inches);
// twips / 1440.
double TWIPSToInches(qint64 twips);

// The colour key: red, green and blue in decimal with single blanks ("255 0 0"); the
// transparency byte is ignored.
QString colorToString(const Color& color);

// Two upper-case hex digits per byte, no separators.
QByteArray binaryToHex(const QByteArray& bytes);
// Pairs of hex digits (either case) to bytes. An odd last digit is dropped; a digit that
// is not hexadecimal counts as 0.
QByteArray hexToBinary(QByteArrayView hex);

// The picture as PNG bytes; empty for a null picture. Throws IOException when the
// encoder gives nothing.
QByteArray pictureToPNGString(const QImage& picture);
// "{\pict \pngblip \picwW \pichH <hex of the PNG>}", sizes in pixels. Throws
// NilObjectException for a null picture.
QByteArray convertPNG(const QImage& picture);

// Decodes picture bytes (the format is told from the data); a null QImage when the bytes
// are no readable picture or the picture is over the size limits.
QImage stringToPicture(const QByteArray& bytes);
QImage JPEGStringToPicture(const QByteArray& bytes);
QImage PNGStringToPicture(const QByteArray& bytes);

// Appends bytes with geometric growth, so long texts built from many runs (picture data,
// link texts) stay linear.
void appendBytes(QByteArray& to, QByteArrayView bytes);

// True when a width x height picture is within the size limits (both sides positive).
bool pictureSizeAllowed(qint64 width, qint64 height);

}  // namespace RTFUtilities
