#include "platform/VisibleText.h"

namespace Text {

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString withVisibleBidi(QStringView text) {
    // Bidirectional controls all lie in the Basic Multilingual Plane, so a QChar test finds them.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isBidiControl(c.unicode()))
            out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

QString oneLineName(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\n': out += QStringLiteral("\\n"); continue;
        case u'\r': out += QStringLiteral("\\r"); continue;
        case u'\t': out += QStringLiteral("\\t"); continue;
        default: break;
        }
        if (u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029 || isBidiControl(u))
            out += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

QString plainToolTip(QStringView text) {
    if (text.isEmpty()) return QString();
    // Escaped text inside a paragraph of its own is rich text that shows the characters as
    // they are; "white-space: pre" keeps blanks and line breaks.
    return QStringLiteral("<p style='white-space:pre'>") + withVisibleBidi(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace Text

