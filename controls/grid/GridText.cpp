/*
 * Helpers that turn list text, doubles and font names into values the grid can use, with bad or
 * extreme input brought to a bounded result; they are independent and share no state.
 */
#include "controls/grid/GridText.h"

#include "platform/Text.h"

#include <QGuiApplication>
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
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "-" and "." are not.
    qsizetype digits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        const qsizetype fracStart = ++i;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) ++i;
        digits += i - fracStart;
    }
    if (digits == 0) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // Looks ahead without moving i, so "12em" is still parsed as "12".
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

// The bounds are tested before the cast because converting a double outside the qint64 range is
// undefined. NaN goes first, as it would fail both comparisons and reach the cast.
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
        // Any other name is taken as a font family; an empty one keeps the application font's
        // family.
        f.setFamilies({name});
    }
    f.setPixelSize(size > 0 ? int(std::min<qint64>(size, 1000)) : defaultPixels);
    f.setBold(bold);
    return f;
}

}  // namespace GridText
