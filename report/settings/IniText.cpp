#include "report/settings/IniText.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <cstring>

#include "platform/TextEncoding.h"
#include "report/settings/SettingsStore.h"

namespace IniText {

void ReadLine(SettingsStore& store, QStringView line, QString& currentSection) {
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

void ReadText(SettingsStore& store, QStringView text, QString& currentSection) {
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

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F: text without those bytes takes
// Qt's fast Latin-1 conversion (a check without branches, which the compiler vectorises).
bool sameAsLatin1(const char* data, qsizetype size, const TextEncoding& encoding) {
    if (encoding.code() != TextEncoding::Windows1252) return false;
    unsigned high = 0;
    for (qsizetype k = 0; k < size; ++k) {
        const unsigned char c = static_cast<unsigned char>(data[k]);
        high |= unsigned(c >= 0x80 && c < 0xA0);
    }
    return high == 0;
}

QString decodeBytes(const char* data, qsizetype size, const TextEncoding& encoding) {
    if (size <= 0) return QString();
    if (sameAsLatin1(data, size, encoding)) return QString::fromLatin1(data, size);
    return encoding.toUnicode(QByteArray::fromRawData(data, size));
}

// The position of the next c at or after from, or size.
qsizetype nextByte(const char* data, qsizetype size, qsizetype from, char c) {
    const void* at = std::memchr(data + from, c, size_t(size - from));
    return at ? static_cast<const char*>(at) - data : size;
}

// The texts of a file that repeat: keys (every record of a form has the same ones) and short
// values (numbers, flags, colours). Each is decoded once and shared by every item that has
// it, which saves a copy of it an item. Bounded, so a file of texts that never repeat costs
// a lookup each and no more.
class RepeatedTexts {
public:
    explicit RepeatedTexts(const TextEncoding& encoding) : mEncoding(encoding) {}

    QString key(const char* data, qsizetype size) { return shared(data, size); }
    QString value(const char* data, qsizetype size) {
        return size <= kShortValue ? shared(data, size) : decodeBytes(data, size, mEncoding);
    }

private:
    static constexpr qsizetype kShortValue = 8;
    static constexpr qsizetype kMaxTexts = 4096;

    QString shared(const char* data, qsizetype size) {
        if (size <= 0) return QString();
        const auto it = mTexts.constFind(QByteArray::fromRawData(data, size));
        if (it != mTexts.constEnd()) return *it;
        QString text = decodeBytes(data, size, mEncoding);
        if (mTexts.size() < kMaxTexts) mTexts.insert(QByteArray(data, size), text);
        return text;
    }

    const TextEncoding& mEncoding;
    QHash<QByteArray, QString> mTexts;
};

void readByteLine(SettingsStore& store, const char* p, qsizetype n, RepeatedTexts& texts, const TextEncoding& encoding,
                  QString& section) {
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
        store.Item_Add(section, texts.key(p, n), QString(), true);
        return;
    }
    store.Item_Add(section, texts.key(p, eq - p), texts.value(eq + 1, n - (eq - p) - 1), true);
}

}  // namespace

void ReadBytes(SettingsStore& store, const QByteArray& bytes, const TextEncoding& encoding, QString& currentSection) {
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    RepeatedTexts texts(encoding);
    // The next CR and the next LF, each searched again only once passed.
    qsizetype cr = -1, lf = -1;
    qsizetype begin = 0;
    while (begin < n) {
        if (cr < begin) cr = nextByte(data, n, begin, '\r');
        if (lf < begin) lf = nextByte(data, n, begin, '\n');
        const qsizetype end = std::min(cr, lf);
        readByteLine(store, data + begin, end - begin, texts, encoding, currentSection);
        begin = end + 1;
        if (end == cr && begin < n && data[begin] == '\n') ++begin;
    }
}

namespace {

// What the lines of a source will hold, counted by the reading rules: lines that read as
// items, and runs of items under a new section header (or before any header).
struct HeldCount {
    qint64 bytes = 0;
    bool newSection = true;

    // A line of n characters, the first at p, without its line end; isSpace and the
    // character type as the reader sees them.
    template <typename Char, typename IsSpace>
    void line(const Char* p, qsizetype n, IsSpace isSpace) {
        qsizetype start = 0;
        while (start < n && isSpace(p[start])) ++start;
        p += start;
        n -= start;
        if (n == 0 || p[0] == Char(';')) return;
        if (p[0] == Char('[')) {
            qsizetype end = n;
            while (end > 0 && isSpace(p[end - 1])) --end;
            if (end >= 2 && p[end - 1] == Char(']')) {
                newSection = true;
                return;
            }
        }
        if (newSection) bytes += kSectionBytes;
        newSection = false;
        // Key and value together hold the line less its "=", two bytes a character.
        bytes += kItemBytes + 2 * n;
    }
};

}  // namespace

qint64 HeldBytes(const QByteArray& bytes) {
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    const auto space = [](char c) { return isSpaceByte(static_cast<unsigned char>(c)); };
    HeldCount count;
    qsizetype cr = -1, lf = -1;
    qsizetype begin = 0;
    while (begin < n) {
        if (cr < begin) cr = nextByte(data, n, begin, '\r');
        if (lf < begin) lf = nextByte(data, n, begin, '\n');
        const qsizetype end = std::min(cr, lf);
        count.line(data + begin, end - begin, space);
        begin = end + 1;
        if (end == cr && begin < n && data[begin] == '\n') ++begin;
    }
    return count.bytes;
}

qint64 HeldBytes(QStringView text, QStringView lineEnd) {
    const auto space = [](QChar c) { return c.isSpace(); };
    HeldCount count;
    qsizetype begin = 0;
    while (begin <= text.size()) {
        qsizetype end = lineEnd.isEmpty() ? -1 : text.indexOf(lineEnd, begin);
        if (end < 0) end = text.size();
        count.line(text.constData() + begin, end - begin, space);
        begin = end + lineEnd.size();
        if (lineEnd.isEmpty()) break;
    }
    return count.bytes;
}

QString RefusedMessage(const QString& source, qint64 held) {
    constexpr qint64 kMB = 1024 * 1024;
    if (held < 0) return QStringLiteral("%1 is larger than %2 MB; it was not read.").arg(source).arg(kMaxSourceBytes / kMB);
    return QStringLiteral("%1 would take about %2 MB of memory to read, more than the %3 MB one source may take; "
                          "it was not read.")
        .arg(source)
        .arg((held + kMB - 1) / kMB)
        .arg(kMaxHeldBytes / kMB);
}

void AppendEscaped(QString& out, QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // Most texts hold no line break: one search without branches (the compiler makes it
    // a vector loop), one copy.
    unsigned breaks = 0;
    for (qsizetype k = 0; k < n; ++k) breaks |= unsigned(p[k] == u'\r') | unsigned(p[k] == u'\n');
    if (breaks == 0) {
        out.append(text);
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\r') {
            out.append(u"%0D%0A");
            if (i + 1 < n && p[i + 1] == u'\n') ++i;
        } else if (p[i] == u'\n') {
            out.append(u"%0D%0A");
        } else {
            out.append(QChar(p[i]));
        }
    }
}

QString EscapeLineBreaks(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
    QString out;
    AppendEscaped(out, text);
    return out;
}

}  // namespace IniText
