#pragma once
// The BLOB viewer's hex dump: one line per 16 bytes, the last holding the 1 to 16 left over,
//
//     000010: 41 42 0A                                         AB.
//
// the offset as its six lowest upper-case hex digits (offsets from 16 MiB on start again
// at 000000), ": ", each byte as two hex digits and a blank, blanks for the bytes a short
// line lacks (so the text column lines up), two blanks, then the bytes as characters with
// every byte outside 0x20..0x7E shown as "." and "\n". No bytes give the empty text.
//
// Limit: only the first maxBytes bytes are dumped (kShownBytes, 16 MiB, by default: about
// 80 MB of text); the window says when a value is longer. The value is never changed.

#include <QByteArray>
#include <QString>

namespace BlobHex {

constexpr qsizetype kShownBytes = qsizetype(16) << 20;

QString dump(const QByteArray& bytes, qsizetype maxBytes = kShownBytes);
// The offset column of a line: the six lowest hex digits of offset.
QString offsetText(qint64 offset);

}  // namespace BlobHex
