#pragma once
// One-shot zlib compression: the only place that calls zlib.

#include <QByteArray>

namespace Deflate {

// The bytes as a zlib stream (header, deflate data, Adler-32), as PDF's FlateDecode reads
// it; empty for empty input and on any failure. level -1 is zlib's default.
QByteArray compress(const QByteArray& bytes, int level = -1);
// The inflated bytes of a zlib stream, or empty on failure; at most maxSize bytes.
QByteArray uncompress(const QByteArray& bytes, qsizetype maxSize);

}  // namespace Deflate
