#pragma once
// The hex dump of a BLOB, as the cell editor (8 bytes a line) and the BLOB viewer (16 bytes
// a line) show it: one line per perLine bytes, the last holding the 1 to perLine left over,
// each line
//
//     000010: 41 42 0A                 AB.
//
// the offset in six upper-case hex digits (offsets of 16 MiB and more keep their six
// lowest digits), ": ", each byte as two upper-case hex digits and a blank, blanks for the
// bytes a short line lacks (so the character column always starts at the same place),
// one blank, then the bytes as characters with every byte outside 0x20..0x7E shown as "."
// (so control bytes never break a line), then "\n". No bytes give the empty text.
//
// The views (HexView) format only the lines in sight; dump() makes the text of a whole
// value and is bounded: only the first maxBytes bytes are dumped (1 MiB by default, about
// 4.3 MB of text at 8 a line), and a larger value ends with one more line telling how many
// bytes are not shown. The value itself is never changed.

#include <QByteArray>
#include <QString>

namespace HexDump {

constexpr qsizetype kDefaultMaxBytes = qsizetype(1) << 20;

// Appends the lines first .. first + count - 1 (those that exist) of bytes, each with "\n".
void appendLines(QString& out, const QByteArray& bytes, qint64 first, qint64 count, int perLine);
// One line without its "\n"; empty past the end.
QString line(const QByteArray& bytes, qint64 index, int perLine);
// The number of lines of size bytes.
qint64 lineCount(qint64 size, int perLine);

QString dump(const QByteArray& bytes, qsizetype maxBytes = kDefaultMaxBytes, int perLine = 8);

}  // namespace HexDump
