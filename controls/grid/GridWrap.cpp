#include "controls/grid/GridWrap.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace GridText {

CharWidths::CharWidths(const QFont& font) : mFont(font), mMetrics(font) {
    mLatin1.fill(std::numeric_limits<double>::quiet_NaN());
}

double CharWidths::width(QStringView s, qsizetype i, qsizetype len) {
    const QStringView ch = s.mid(i, len);
    const char32_t code = len == 2 ? QChar::surrogateToUcs4(s[i], s[i + 1]) : char32_t(s[i].unicode());
    double* slot = code < mLatin1.size() ? &mLatin1[code] : nullptr;
    if (slot && !std::isnan(*slot)) return *slot;
    if (!slot) {
        const auto it = mOther.constFind(code);
        if (it != mOther.constEnd()) return *it;
    }
    // Measured as a text of its own, so the sum is the one the breaks were always made by.
    const double w = mMetrics.horizontalAdvance(ch.toString());
    ++mMeasured;
    if (slot) *slot = w;
    else mOther.insert(code, w);
    return w;
}

namespace {

// Length in QChars of the code point starting at i.
qsizetype codePointLength(QStringView s, qsizetype i) {
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Where a line that must break ends: its last character (end, exclusive) and the start of
// the next line, after the blanks at the break.
struct Break {
    qsizetype end, next;
};

Break breakLine(CharWidths& widths, QStringView para, qsizetype pos, double wrapWidth) {
    double w = 0;
    qsizetype lastBlank = -1;
    qsizetype i = pos;
    while (i < para.size()) {
        const qsizetype len = codePointLength(para, i);
        w += widths.width(para, i, len);
        if (w > wrapWidth) break;
        if (para[i] == u' ') lastBlank = i;
        i += len;
    }
    // After the last blank that fits, else inside the word, at least one character.
    const qsizetype end = lastBlank > pos ? lastBlank : (i == pos ? pos + codePointLength(para, pos) : i);
    qsizetype next = end;
    while (next < para.size() && para[next] == u' ') ++next;
    return {end, next};
}

// Breaks one paragraph (no line breaks inside) and draws its lines. Returns the number of
// lines it takes; stops at maxLines.
int drawParagraph(QPainter& p, CharWidths& widths, const QFontMetricsF& fm, QStringView para, double x,
                  double baseline, double lineHeight, double wrapWidth, int maxLines) {
    if (para.isEmpty()) return 1;  // an empty paragraph still takes its line
    int lines = 0;
    qsizetype pos = 0;
    while (pos < para.size() && lines < maxLines) {
        Break b{para.size(), para.size()};
        if (fm.horizontalAdvance(para.mid(pos).toString()) > wrapWidth) b = breakLine(widths, para, pos, wrapWidth);
        p.drawText(QPointF(x, baseline + lines * lineHeight), para.mid(pos, b.end - pos).toString());
        ++lines;
        pos = b.next;
    }
    return lines;
}

}  // namespace

void drawWrapped(QPainter& p, CharWidths& widths, const QString& text, double x, double baseline, double wrapWidth,
                 double stopY) {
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
        drawn += drawParagraph(p, widths, fm, t.mid(pos, brk - pos), x, baseline + drawn * lineHeight, lineHeight,
                               wrapWidth, maxLines - drawn);
        if (brk >= t.size()) break;
        pos = brk + ((t[brk] == u'\r' && brk + 1 < t.size() && t[brk + 1] == u'\n') ? 2 : 1);
    }
}

}  // namespace GridText
