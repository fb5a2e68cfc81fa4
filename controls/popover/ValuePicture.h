#pragma once
// Pictures held in BLOB values, as the cell editor shows them.
//
// Decoding goes through Qt's image readers and is bounded twice: a picture whose header
// announces a side over maxSide pixels is not decoded at all, and Qt's own allocation
// limit stops any other oversized image. Bytes that are no picture give a null image.

#include <QByteArray>
#include <QImage>

namespace ValuePicture {

constexpr int kMaxSide = 16384;

QImage decode(const QByteArray& bytes, int maxSide = kMaxSide);
// Whether the first bytes of a value open as a picture Qt can read (its header alone
// decides), so that a large value is read whole only when it may be one.
bool looksLikePicture(const QByteArray& head);

// A width x height box, white with a grey (A0A5AA) one-pixel frame, holding the picture
// centred in its inner area, shrunk to fit when larger (never enlarged); then its pure
// white pixels are made transparent, as the program's picture boxes are. Null for a box
// without pixels; an empty box for a null picture.
QImage boxed(const QImage& picture, int width, int height);

}  // namespace ValuePicture
