#include "controls/grid/GridNumber.h"

#include <QFontMetricsF>
#include <cmath>

namespace GridText {

namespace {

constexpr qsizetype kLongestNumber = 48;

bool numberFits(const QFontMetricsF& fm, const QString& s, double room) { return fm.horizontalAdvance(s) <= room; }

// The leading characters of text and the mark, as many as fit.
QString leadingDigits(const QString& text, double room, const QFontMetricsF& fm) {
    for (qsizetype n = text.size() - 1; n >= 1; --n) {
        const QString s = text.left(n) + QChar(kCutMark);
        if (numberFits(fm, s, room)) return s;
    }
    const QString mark{QChar(kCutMark)};
    return numberFits(fm, mark, room) ? mark : QString();
}

// v with p significant digits, rounded, and the mark where digits were left out (before an
// exponent); no mark when those digits give v exactly. Rounded to its whole part ("1000"
// of 999.9999, "-1234568" of -1234567.89) a cut real keeps its point before the mark:
// "1000…" would read as an integer whose further digits were left out.
QString roundedReal(double v, int p) {
    const QString s = QString::number(v, 'g', p);  // always the C locale
    bool ok = false;
    if (s.toDouble(&ok) == v && ok) return s;
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) return s.left(e) + QChar(kCutMark) + s.mid(e);
    return s.contains(u'.') ? s + QChar(kCutMark) : s + u'.' + QChar(kCutMark);
}

}  // namespace

bool mayBeNumber(const QString& text) {
    if (text.isEmpty() || text.size() > kLongestNumber) return false;
    if (text == QLatin1String("Inf") || text == QLatin1String("-Inf")) return true;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E')) return false;
    }
    return true;
}

QString fittedNumber(const QString& text, NumberKind kind, double room, const QFontMetricsF& fm) {
    if (kind == NumberKind::None || numberFits(fm, text, room)) return text;
    if (kind == NumberKind::Real) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok && std::isfinite(v)) {
            // The engine's text has at most 15 significant digits; fewer, rounded, until it fits.
            for (int p = 15; p >= 1; --p) {
                const QString s = roundedReal(v, p);
                if (numberFits(fm, s, room)) return s;
            }
            // Leading characters of a real would read as another number ("1" of 142.7).
            const QString mark{QChar(kCutMark)};
            return numberFits(fm, mark, room) ? mark : QString();
        }
    }
    return leadingDigits(text, room, fm);
}

}  // namespace GridText
