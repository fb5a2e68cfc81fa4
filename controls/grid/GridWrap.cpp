#include "controls/grid/GridWrap.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace GridText {

WrapCache::WrapCache(const QFont& font) : mFont(font), mMetrics(font) {
    mLatin1.fill(std::numeric_limits<double>::quiet_NaN());
}

double WrapCache::width(QStringView s, qsizetype i, qsizetype len) {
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

void WrapCache::forgetLines() {
    mNewer.clear();
    mOlder.clear();
    mNewerBytes = 0;
}

QList<WrapCache::Line> WrapCache::lines(const QFontMetricsF& fm, const QString& text, double wrapWidth, int maxLines) {
    Key key{text, wrapWidth, maxLines};
    if (const auto it = mNewer.constFind(key); it != mNewer.constEnd()) return *it;
    QList<Line> result;
    if (const auto it = mOlder.constFind(key); it != mOlder.constEnd()) result = *it;
    else result = breakText(fm, text, wrapWidth, maxLines);
    // A full newer generation becomes the older one; what was older goes.
    const qsizetype bytes = text.size() * qsizetype(sizeof(QChar)) + result.size() * qsizetype(sizeof(Line)) + 64;
    if (mNewer.size() >= kKeptEntries || mNewerBytes + bytes > kKeptBytes) {
        mOlder = std::move(mNewer);
        mNewer = {};
        mNewerBytes = 0;
    }
    if (bytes <= kKeptBytes) {
        mNewerBytes += bytes;
        mNewer.insert(std::move(key), result);
    }
    return result;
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

Break breakLine(WrapCache& widths, QStringView para, qsizetype pos, double wrapWidth) {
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

}  // namespace

// The paragraphs of text, each broken into lines; offsets count from the start of text.
QList<WrapCache::Line> WrapCache::breakText(const QFontMetricsF& fm, QStringView t, double wrapWidth, int maxLines) {
    ++mBroken;
    QList<Line> out;
    int lines = 0;
    qsizetype pos = 0;
    while (pos <= t.size() && lines < maxLines) {
        qsizetype brk = pos;
        while (brk < t.size() && t[brk] != u'\n' && t[brk] != u'\r') ++brk;
        const QStringView para = t.mid(pos, brk - pos);
        if (para.isEmpty()) {
            ++lines;  // an empty paragraph still takes its line
        } else {
            const int first = lines;
            qsizetype at = 0;
            while (at < para.size() && lines < maxLines) {
                // When the characters' widths reach the end with no blank to break at, the
                // line is the whole rest whether or not it fits as one text: no need to know.
                Break b = breakLine(*this, para, at, wrapWidth);
                if (b.end < para.size() && !(fm.horizontalAdvance(para.mid(at).toString()) > wrapWidth))
                    b = {para.size(), para.size()};
                out.append({pos + at, b.end - at, first, lines - first});
                ++lines;
                at = b.next;
            }
        }
        if (brk >= t.size()) break;
        pos = brk + ((t[brk] == u'\r' && brk + 1 < t.size() && t[brk + 1] == u'\n') ? 2 : 1);
    }
    return out;
}

void drawWrapped(QPainter& p, WrapCache& cache, const QString& text, double x, double baseline, double wrapWidth,
                 double stopY) {
    if (wrapWidth <= 0 || text.isEmpty()) return;
    const QFontMetricsF fm(p.font());
    const double lineHeight = std::max(1.0, fm.lineSpacing());
    const double firstTop = baseline - fm.ascent();
    if (!(firstTop < stopY)) return;
    const int maxLines = int(std::min(1000.0, std::ceil((stopY - firstTop) / lineHeight)));
    // Only a prefix can reach the visible lines; a huge cell is not measured whole.
    const qsizetype cap = qsizetype(maxLines) * (qsizetype(wrapWidth) + 1) * 2 + 256;
    const QString t = text.size() > cap ? text.left(cap) : text;

    for (const WrapCache::Line& line : cache.lines(fm, t, wrapWidth, maxLines)) {
        const double paragraphBaseline = baseline + line.paragraphLine * lineHeight;
        const QPointF at(x, paragraphBaseline + line.line * lineHeight);
        if (line.start == 0 && line.length == t.size()) p.drawText(at, t);
        else p.drawText(at, t.mid(line.start, line.length));
    }
}

}  // namespace GridText
