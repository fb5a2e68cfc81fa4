/*
 * Renders bytes as the text of a hex dump. dump() walks them in steps of 16, takes each line's
 * offset from offsetText() and appends the hex and character columns to one buffer.
 */
#include "records/BlobHex.h"

namespace BlobHex {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr int kPerLine = 16;
}  // namespace

QString offsetText(qint64 offset) {
    // Filled from the right, four bits a digit: 26 gives "A", then "1", then zeros, so "00001A".
    // Higher bits are dropped.
    QString out(6, u'0');
    for (int i = 5; i >= 0; --i, offset >>= 4) out[i] = QLatin1Char(kDigits[offset & 0xF]);
    return out;
}

QString dump(const QByteArray& bytes, qsizetype maxBytes) {
    // A negative limit counts as 0 and gives the empty text.
    const qsizetype size = qMin(bytes.size(), qMax<qsizetype>(maxBytes, 0));
    // A line is 6 + 2 + 16 * 3 + 2 + 16 + 1 = 75 characters: built in Latin-1 bytes, then
    // turned into text once.
    QByteArray out;
    out.reserve((size / kPerLine + 1) * 75);
    for (qsizetype i = 0; i < size; i += kPerLine) {
        const qsizetype n = qMin<qsizetype>(kPerLine, size - i);
        out += offsetText(i).toLatin1();
        out += ": ";
        for (qsizetype k = 0; k < kPerLine; ++k) {
            if (k < n) {
                // Unsigned, as a negative char would index kDigits out of range.
                const auto b = static_cast<unsigned char>(bytes[i + k]);
                out += kDigits[b >> 4];
                out += kDigits[b & 0xF];
                out += ' ';
            } else {
                out += "   ";
            }
        }
        // With the blank after the last byte this makes the two before the text column.
        out += ' ';
        for (qsizetype k = 0; k < n; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            out += (b >= 0x20 && b <= 0x7E) ? char(b) : '.';
        }
        out += '\n';
    }
    return QString::fromLatin1(out);
}

}  // namespace BlobHex
