#include "report/settings/IniText.h"

#include "platform/Text.h"
#include "report/settings/CSettings.h"

namespace IniText {

void ReadLine(CSettings& store, QStringView line, QString& currentSection) {
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace()) ++start;
    const QStringView t = line.mid(start);
    if (t.isEmpty() || t[0] == u';') return;
    if (t[0] == u'[') {
        qsizetype end = t.size();
        while (end > 0 && t[end - 1].isSpace()) --end;
        if (end >= 2 && t[end - 1] == u']') {
            currentSection = t.mid(1, end - 2).toString();
            return;
        }
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) store.Item_Add(currentSection, t.toString(), QString(), true);
    else store.Item_Add(currentSection, t.left(eq).toString(), t.mid(eq + 1).toString(), true);
}

void ReadText(CSettings& store, const QString& text) {
    QString section;
    const qsizetype n = text.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        ReadLine(store, QStringView(text).mid(begin, i - begin), section);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        begin = i + 1;
    }
    if (begin < n) ReadLine(store, QStringView(text).mid(begin), section);
}

QString EscapeLineBreaks(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
    return Text::convertLineEndings(text, u"%0D%0A");
}

}  // namespace IniText
