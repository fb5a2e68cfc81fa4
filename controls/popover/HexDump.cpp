#include "controls/popover/HexDump.h"

#include <algorithm>

namespace HexDump {

namespace {
constexpr int kLine = 8;
constexpr char kDigits[] = "0123456789ABCDEF";

void appendLine(QString& out, const char* bytes, qsizetype offset, int count) {
    for (int shift = 20; shift >= 0; shift -= 4) out += QLatin1Char(kDigits[(offset >> shift) & 0xF]);
    out += QLatin1String(": ");
    for (int i = 0; i < kLine; ++i) {
        if (i < count) {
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
    out += QLatin1Char('\n');
}
}  // namespace

QString dump(const QByteArray& bytes, qsizetype maxBytes) {
    const qsizetype shown = std::clamp<qsizetype>(maxBytes, 0, bytes.size());
    QString out;
    // 6 + 2 + 24 + 1 + 8 + 1 characters a line.
    out.reserve((shown + kLine - 1) / kLine * 42 + 64);
    for (qsizetype i = 0; i < shown; i += kLine)
        appendLine(out, bytes.constData() + i, i, int(std::min<qsizetype>(kLine, shown - i)));
    if (shown < bytes.size())
        out += QStringLiteral("(%1 more bytes are not shown)\n").arg(bytes.size() - shown);
    return out;
}

}  // namespace HexDump
