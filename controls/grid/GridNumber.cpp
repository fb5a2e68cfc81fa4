#include "controls/grid/GridNumber.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <optional>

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

bool allZeros(QStringView digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

// A real's text cut to its own leading digits: head (the sign and the digits kept), then the
// mark where digits were left out, then the exponent; no mark when only zeros were left out.
QString cutReal(const QString& head, QStringView rest, const QString& exponent) {
    return allZeros(rest) ? head + exponent : head + QChar(kCutMark) + exponent;
}

// The widest cut of a real's text that fits: its whole part and point with as many digits of
// its fraction as fit ("-1234567.8…" of -1234567.891), or, with an exponent, its mantissa cut
// so ("1.797…e+308"). Digits are cut, never rounded, so what shows is the start of the
// value's own text; a real keeps its point or its exponent, so that it never reads as an
// integer whose further digits were left out.
std::optional<QString> cutMantissa(const QString& sign, const QString& whole, const QString& fraction,
                                   const QString& exponent, double room, const QFontMetricsF& fm) {
    for (qsizetype k = fraction.size() - 1; k >= 0; --k) {
        const QStringView rest = QStringView(fraction).mid(k);
        QString head = sign + whole;
        if (k > 0 || (!allZeros(rest) && exponent.isEmpty())) head += u'.' + fraction.left(k);
        const QString s = cutReal(head, rest, exponent);
        if (numberFits(fm, s, room)) return s;
    }
    return std::nullopt;
}

// A real whose whole part does not fit, in exponent form from its own digits ("-1.2…e+06"
// of -1234567.891): the first digit, as many more as fit, the mark, the exponent.
std::optional<QString> cutToExponent(const QString& sign, const QString& whole, const QString& fraction, double room,
                                     const QFontMetricsF& fm) {
    const QString all = whole + fraction;
    const auto nonZero = std::find_if(all.cbegin(), all.cend(), [](QChar c) { return c != u'0'; });
    if (nonZero == all.cend()) return std::nullopt;
    const qsizetype first = nonZero - all.cbegin();
    const qsizetype place = whole.size() - 1 - first;
    const QString exponent = QStringLiteral("e%1%2")
                                 .arg(QChar(place < 0 ? u'-' : u'+'))
                                 .arg(QString::number(std::abs(place)), 2, QLatin1Char('0'));
    return cutMantissa(sign, all.mid(first, 1), all.mid(first + 1), exponent, room, fm);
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
        static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]+)(?:\\.([0-9]*))?([eE][+-]?[0-9]+)?$"));
        if (const QRegularExpressionMatch m = shape.match(text); m.hasMatch()) {
            const QString sign = m.captured(1), whole = m.captured(2), fraction = m.captured(3), exponent = m.captured(4);
            std::optional<QString> s = cutMantissa(sign, whole, fraction, exponent, room, fm);
            if (!s && exponent.isEmpty()) s = cutToExponent(sign, whole, fraction, room, fm);
            if (s) return *s;
            // Leading characters of a real would read as another number ("1" of 142.7).
            const QString mark{QChar(kCutMark)};
            return numberFits(fm, mark, room) ? mark : QString();
        }
    }
    return leadingDigits(text, room, fm);
}

}  // namespace GridText
