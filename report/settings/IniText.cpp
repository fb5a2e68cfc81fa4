#include "report/settings/IniText.h"

#include <QByteArray>
#include <cstring>

#include "platform/Text.h"
#include "platform/TextEncoding.h"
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

void ReadText(CSettings& store, QStringView text, QString& currentSection) {
    const qsizetype n = text.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        ReadLine(store, text.mid(begin, i - begin), currentSection);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        begin = i + 1;
    }
    if (begin < n) ReadLine(store, text.mid(begin), currentSection);
}

namespace {

// White space as QChar::isSpace sees the decoded character (Windows-1252: 0xA0 is U+00A0).
bool isSpaceByte(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0; }

QString decodeBytes(const char* data, qsizetype size, const TextEncoding& encoding) {
    if (size <= 0) return QString();
    return encoding.toUnicode(QByteArray::fromRawData(data, size));
}

void readByteLine(CSettings& store, const char* p, qsizetype n, const TextEncoding& encoding, QString& section) {
    qsizetype start = 0;
    while (start < n && isSpaceByte(static_cast<unsigned char>(p[start]))) ++start;
    p += start;
    n -= start;
    if (n == 0 || p[0] == ';') return;
    if (p[0] == '[') {
        qsizetype end = n;
        while (end > 0 && isSpaceByte(static_cast<unsigned char>(p[end - 1]))) --end;
        if (end >= 2 && p[end - 1] == ']') {
            section = decodeBytes(p + 1, end - 2, encoding);
            return;
        }
    }
    const char* eq = static_cast<const char*>(std::memchr(p, '=', size_t(n)));
    if (!eq) {
        store.Item_Add(section, decodeBytes(p, n, encoding), QString(), true);
        return;
    }
    store.Item_Add(section, decodeBytes(p, eq - p, encoding), decodeBytes(eq + 1, n - (eq - p) - 1, encoding), true);
}

}  // namespace

void ReadBytes(CSettings& store, const QByteArray& bytes, const TextEncoding& encoding, QString& currentSection) {
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        readByteLine(store, data + begin, i - begin, encoding, currentSection);
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    if (begin < n) readByteLine(store, data + begin, n - begin, encoding, currentSection);
}

QString EscapeLineBreaks(const QString& text) {
    bool hasBreak = false;
    for (const QChar c : text)
        if (c == u'\r' || c == u'\n') {
            hasBreak = true;
            break;
        }
    if (!hasBreak) return text;
    return Text::convertLineEndings(text, u"%0D%0A");
}

}  // namespace IniText
