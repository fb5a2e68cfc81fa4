/*
 * Converts colours to and from QColor and hex text. Transparency is turned round on each crossing
 * to or from QColor: 0 becomes alpha 255.
 */
#include "platform/Color.h"

#include <QColor>

QColor Color::toQColor() const {
    return QColor(red, green, blue, 255 - transparency);
}

Color Color::fromQColor(const QColor& c) {
    QColor rgb = c.toRgb();
    return Color(rgb.red(), rgb.green(), rgb.blue(), 255 - rgb.alpha());
}

Color Color::fromHex(const QString& text, bool* ok) {
    QString t = text.trimmed();
    if (t.startsWith(u'#')) t.remove(0, 1);
    else if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) ||
             t.startsWith(QLatin1String("&c"), Qt::CaseInsensitive)) t.remove(0, 2);
    // Eight digits carry the transparency last: "&cFF800040" gives red 255, green 128, blue 0 and
    // transparency 64.
    bool good = (t.size() == 6 || t.size() == 8);
    for (QChar c : t)
        if (!isxdigit(c.toLatin1())) good = false;
    if (ok) *ok = good;
    if (!good) return Color();
    auto byte = [&](int i) { return t.mid(i, 2).toInt(nullptr, 16); };
    return Color(byte(0), byte(2), byte(4), t.size() == 8 ? byte(6) : 0);
}

QString Color::toHex() const {
    // The zero fill keeps two digits per channel, 10 giving "0A". Transparency is not written, so
    // it is lost on the way through text.
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}
