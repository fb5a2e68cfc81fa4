/*
 * Formats bytes as dump text for the editor's views. appendLine writes a single line from a byte
 * pointer, its offset and its byte count; appendLines and line work those out from a line number,
 * with lineCount as the upper bound. dump caps the input and passes the rest to appendLines. No
 * state is kept between calls.
 */
#include "controls/popover/HexDump.h"

#include <algorithm>

namespace HexDump {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

void appendLine(QString& out, const char* bytes, qint64 offset, int count, int perLine) {
    // Takes four bits at a time from bit 23 down, so offset 16 gives 000010.
    for (int shift = 20; shift >= 0; shift -= 4) out += QLatin1Char(kDigits[(offset >> shift) & 0xF]);
    out += QLatin1String(": ");
    for (int i = 0; i < perLine; ++i) {
        if (i < count) {
            // Unsigned first: a negative char shifted right would index before kDigits.
            const auto b = static_cast<unsigned char>(bytes[i]);
            out += QLatin1Char(kDigits[b >> 4]);
            out += QLatin1Char(kDigits[b & 0xF]);
            out += QLatin1Char(' ');
        } else {
            out += QLatin1String("   ");
        }
    }
    out += QLatin1Char(' ');
    for (int i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += QLatin1Char(b >= 0x20 && b <= 0x7E ? char(b) : '.');
    }
}
}  // namespace

// Rounds up: 17 bytes at 8 a line give (17 + 7) / 8 = 3.
qint64 lineCount(qint64 size, int perLine) { return perLine > 0 ? (size + perLine - 1) / perLine : 0; }

void appendLines(QString& out, const QByteArray& bytes, qint64 first, qint64 count, int perLine) {
    const qint64 lines = lineCount(bytes.size(), perLine);
    // A negative count adds no lines, which HexView::text relies on.
    const qint64 last = std::min(lines, first + std::max<qint64>(count, 0));
    for (qint64 i = std::max<qint64>(first, 0); i < last; ++i) {
        const qint64 offset = i * perLine;
        appendLine(out, bytes.constData() + offset, offset, int(std::min<qint64>(perLine, bytes.size() - offset)), perLine);
        out += QLatin1Char('\n');
    }
}

QString line(const QByteArray& bytes, qint64 index, int perLine) {
    QString out;
    if (index < 0 || index >= lineCount(bytes.size(), perLine)) return out;
    const qint64 offset = index * perLine;
    out.reserve(10 + perLine * 4);
    appendLine(out, bytes.constData() + offset, offset, int(std::min<qint64>(perLine, bytes.size() - offset)), perLine);
    return out;
}

QString dump(const QByteArray& bytes, qsizetype maxBytes, int perLine) {
    // A negative maxBytes becomes 0.
    const qsizetype shown = std::clamp<qsizetype>(maxBytes, 0, bytes.size());
    QString out;
    // 6 + 2 + 3 * perLine + 1 + perLine + 1 characters a line.
    out.reserve(lineCount(shown, perLine) * (10 + 4 * perLine) + 64);
    // fromRawData wraps the shown part without copying; bytes outlives the call, so the pointer
    // stays valid.
    appendLines(out, QByteArray::fromRawData(bytes.constData(), shown), 0, lineCount(shown, perLine), perLine);
    if (shown < bytes.size())
        out += QStringLiteral("(%1 more bytes are not shown)\n").arg(bytes.size() - shown);
    return out;
}

}  // namespace HexDump
