#include "controls/grid/GridText.h"

#include "platform/Text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <limits>

namespace GridText {

double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
    qsizetype digits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        const qsizetype fracStart = ++i;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) ++i;
        digits += i - fracStart;
    }
    if (digits == 0) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].unicode() < 128 && text[j].isDigit()) ++j;
        if (j > expStart) i = j;
    }
    bool ok = false;
    const double v = Text::parseNumberC(text.mid(start, i - start), &ok);
    if (!ok || std::isnan(v)) return 0;
    constexpr double kLimit = 1e18;
    return std::clamp(v, -kLimit, kLimit);
}

qint64 truncClamped(double v, qint64 lo, qint64 hi) {
    if (std::isnan(v)) return std::clamp<qint64>(0, lo, hi);
    if (v <= double(lo)) return lo;
    if (v >= double(hi)) return hi;
    return static_cast<qint64>(std::trunc(v));
}

int toInt(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QFont controlFont(const QString& name, qint64 size, bool bold) {
    QFont f = QGuiApplication::font();
    int defaultPixels = 12;
    if (Text::equalsIgnoreCase(name, u"SmallSystem")) {
        defaultPixels = 11;
    } else if (!Text::equalsIgnoreCase(name, u"System") && !name.isEmpty()) {
        f.setFamilies({name});
    }
    f.setPixelSize(size > 0 ? int(std::min<qint64>(size, 1000)) : defaultPixels);
    f.setBold(bold);
    return f;
}

namespace {

// Length in QChars of the code point starting at i.
qsizetype codePointLength(QStringView s, qsizetype i) {
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Breaks one paragraph (no line breaks inside) greedily and draws its lines. Returns the
// number of lines drawn; stops at maxLines.
int drawParagraph(QPainter& p, const QFontMetricsF& fm, QStringView para, double x, double baseline,
                  double lineHeight, double wrapWidth, int maxLines) {
    int lines = 0;
    qsizetype pos = 0;
    if (para.isEmpty()) return 1;  // an empty paragraph still takes its line
    while (pos < para.size() && lines < maxLines) {
        QStringView rest = para.mid(pos);
        qsizetype end = para.size();
        qsizetype next = end;
        if (fm.horizontalAdvance(rest.toString()) > wrapWidth) {
            double w = 0;
            qsizetype lastBlank = -1;
            qsizetype i = pos;
            while (i < para.size()) {
                const qsizetype len = codePointLength(para, i);
                w += fm.horizontalAdvance(para.mid(i, len).toString());
                if (w > wrapWidth) break;
                if (para[i] == u' ') lastBlank = i;
                i += len;
            }
            if (lastBlank > pos) {
                end = lastBlank;
                next = lastBlank;
            } else {
                end = (i == pos) ? pos + codePointLength(para, pos) : i;  // at least one character
                next = end;
            }
            while (next < para.size() && para[next] == u' ') ++next;
        }
        p.drawText(QPointF(x, baseline + lines * lineHeight), para.mid(pos, end - pos).toString());
        ++lines;
        pos = next;
    }
    return std::max(lines, 1);
}

}  // namespace

void drawWrapped(QPainter& p, const QString& text, double x, double baseline, double wrapWidth, double stopY) {
    if (wrapWidth <= 0 || text.isEmpty()) return;
    const QFontMetricsF fm(p.font());
    const double lineHeight = std::max(1.0, fm.lineSpacing());
    const double firstTop = baseline - fm.ascent();
    if (!(firstTop < stopY)) return;
    const int maxLines = int(std::min(1000.0, std::ceil((stopY - firstTop) / lineHeight)));
    // Only a prefix can reach the visible lines; a huge cell is not measured whole.
    const qsizetype cap = qsizetype(maxLines) * (qsizetype(wrapWidth) + 1) * 2 + 256;
    QStringView t(text);
    if (t.size() > cap) t = t.left(cap);

    int drawn = 0;
    qsizetype pos = 0;
    while (pos <= t.size() && drawn < maxLines) {
        qsizetype brk = pos;
        while (brk < t.size() && t[brk] != u'\n' && t[brk] != u'\r') ++brk;
        drawn += drawParagraph(p, fm, t.mid(pos, brk - pos), x, baseline + drawn * lineHeight, lineHeight,
                               wrapWidth, maxLines - drawn);
        if (brk >= t.size()) break;
        pos = brk + ((t[brk] == u'\r' && brk + 1 < t.size() && t[brk + 1] == u'\n') ? 2 : 1);
    }
}

}  // namespace GridText
