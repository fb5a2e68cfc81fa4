#pragma once
// The hex dump the cell editor shows for a BLOB that is not a picture: one line per 8
// bytes, the last holding the 1 to 8 left over, each line
//
//     000010: 41 42 0A                 AB.
//
// the offset in six upper-case hex digits (offsets of 16 MiB and more keep their six
// lowest digits), ": ", each byte as two upper-case hex digits and a blank, blanks for the
// bytes a short line lacks (so the character column always starts at the same place),
// one blank, then the bytes as characters with every byte outside 0x20..0x7E shown as "."
// (so control bytes never break a line), then "\n". No bytes give the empty text.
//
// Limits: only the first maxBytes bytes are dumped (1 MiB by default, about 4.3 MB of
// text); a larger value ends with one more line telling how many bytes are not shown.
// The value itself is never changed.

#include <QByteArray>
#include <QString>

namespace HexDump {

constexpr qsizetype kDefaultMaxBytes = qsizetype(1) << 20;

QString dump(const QByteArray& bytes, qsizetype maxBytes = kDefaultMaxBytes);

}  // namespace HexDump
