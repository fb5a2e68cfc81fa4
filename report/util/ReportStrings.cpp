/*
 * Searches, cuts, pads and folds texts for the report layer. Functions that take or return
 * positions convert to UTF-32 first, so that they count whole code points from 1, with 0 for not
 * found. Searches ignore letter case, while the folding of umlauts and accents respects it and
 * passes the text through Windows-1252. Apart from RemoveFirstField, which shortens its argument,
 * the functions return a new text and leave the given one alone.
 */
#include "report/util/ReportStrings.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <string>

#include "platform/Text.h"
#include "platform/TextEncoding.h"

namespace {

using Ucs = std::u32string;

// One element per code point: a character that takes two QChars counts once in positions and
// lengths.
Ucs toUcs(const QString& s) {
    const QList<uint> v = s.toUcs4();
    return Ucs(v.begin(), v.end());
}

QString fromUcs(const Ucs& u) { return QString::fromUcs4(u.data(), qsizetype(u.size())); }

bool equalsIgnoringCase(const Ucs& a, size_t from, const Ucs& b) {
    // A pattern reaching past the end is no match, so callers may try every start position up to
    // the last character.
    if (from + b.size() > a.size()) return false;
    return Text::equalsIgnoreCase(fromUcs(a.substr(from, b.size())), fromUcs(b));
}

// The 1-based position of the first pattern in text, 0 when none (or pattern empty).
qint64 findIgnoringCase(const Ucs& text, const Ucs& pattern) {
    if (pattern.empty() || pattern.size() > text.size()) return 0;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
        if (equalsIgnoringCase(text, i, pattern)) return qint64(i) + 1;
    return 0;
}

}  // namespace

namespace ReportStrings {

QString TrimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace()) --n;
    return text.left(n);
}

QString TrimLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    return text.mid(i);
}

// The round trip makes visible what the code page cannot hold: such characters come back as "?".
QString ToWindowsAnsi(const QString& text) {
    const TextEncoding ansi = TextEncoding::fromCode(TextEncoding::Windows1252);
    return ansi.toUnicode(ansi.fromUnicode(text));
}

// Overlapping matches count, since the search moves on by one character: "aa" occurs twice in
// "aaa". An empty pattern gives the number of characters.
qint64 CountString(const QString& text, const QString& pattern) {
    const Ucs t = toUcs(text), p = toUcs(pattern);
    if (t.empty()) return 0;
    if (p.empty()) return qint64(t.size());
    qint64 count = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (equalsIgnoringCase(t, i, p)) ++count;
    return count;
}

// start counts from 1: deleting 3 characters from position 2 of "abcdef" keeps 1 in front, resumes
// at index 4 and gives "aef".
QString DeleteString(const QString& text, qint64 start, qint64 count) {
    const Ucs t = toUcs(text);
    const qint64 len = qint64(t.size());
    if (start > len) return text;
    if (count <= 0 && start >= 1) return text;
    // A start before the text uses up part of count: start 0 with count 3 removes only the first
    // two characters.
    const qint64 keepFront = std::max<qint64>(0, start - 1);
    const qint64 resume = std::max<qint64>(0, start + count - 1);   // 0-based index of the rest
    Ucs out = t.substr(0, size_t(std::min(keepFront, len)));
    if (resume < len) out += t.substr(size_t(resume));
    return fromUcs(out);
}

// fill is repeated once per missing character, so length is met exactly only by a one-character
// fill: "7" filled on the left with "0" to 3 gives "007". A longer text is not cut.
QString FillUpString(const QString& text, const QString& fill, qint64 length, bool atRight) {
    const qint64 have = CodePoints::length(text);
    if (have >= length || fill.isEmpty()) return text;
    const QString pad = RepeatString(fill, length - have);
    return atRight ? text + pad : pad + text;
}

// Searches from the end and returns where the last match begins: "bc" in "abcabc" gives 5. An
// empty pattern gives the length of the text.
qint64 InStrRight(const QString& text, const QString& pattern) {
    const Ucs t = toUcs(text), p = toUcs(pattern);
    if (t.empty()) return 0;
    if (p.empty()) return qint64(t.size());
    for (qint64 i = qint64(t.size()) - 1; i >= 0; --i)
        if (equalsIgnoringCase(t, size_t(i), p)) return i + 1;
    return 0;
}

// Sets the field at index, counted from 1, and adds empty fields up to it when needed: writing "x"
// as field 4 of "a;b" gives "a;b;;x".
QString NthFieldWrite(const QString& text, const QString& value, qint64 index, const QString& separator) {
    if (index < 1) return text;
    const QString sep = separator.isEmpty() ? QString(QChar(6)) : separator;
    QStringList fields = text.split(sep, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    // An index far past the end would ask for a list as long as the index.
    if (index > fields.size() + 1000000) return text;
    while (fields.size() < index) fields.append(QString());
    // Returns the text untouched when the value is already there, so joining cannot rewrite
    // separators found in another letter case. Writing an empty value past the end therefore adds
    // no fields.
    if (fields[index - 1] == value) return text;
    fields[index - 1] = value;
    return fields.join(sep);
}

// Strips the quotes only when the text begins and ends with the one-character quote; otherwise the
// text comes back whole. Doubled quotes inside are left as they are.
QString ReadQuotedString(const QString& text, const QString& quote) {
    const QString q = quote.isEmpty() ? QStringLiteral("\"") : quote;
    if (CodePoints::length(q) != 1) return text;
    const Ucs t = toUcs(text);
    if (t.empty()) return text;
    const Ucs qq = toUcs(q);
    if (!equalsIgnoringCase(t, 0, qq) || !equalsIgnoringCase(t, t.size() - 1, qq)) return text;
    // A lone quote character is both first and last; without this test the length below, size
    // minus 2, would wrap around.
    if (t.size() == 1) return QString();
    return fromUcs(t.substr(1, t.size() - 2));
}

// Made for taking a list apart call by call: with ";", "a;b" returns "a" and leaves "b". Without a
// separator in it, the whole text is returned and the argument ends up empty, so an empty argument
// marks the end.
QString RemoveFirstField(QString& text, const QString& separator) {
    const Ucs t = toUcs(text);
    const qint64 p = findIgnoringCase(t, toUcs(separator));
    if (p == 0) {
        QString whole = text;
        text.clear();
        return whole;
    }
    const QString field = fromUcs(t.substr(0, size_t(p - 1)));
    text = fromUcs(t.substr(size_t(p)));
    return field;
}

// Removes the suffix once. With trimFirst the trailing white space is gone even when the suffix
// does not match.
QString RemoveRightChar(const QString& text, const QString& suffix, bool trimFirst) {
    const QString t = trimFirst ? TrimRight(text) : text;
    if (suffix.isEmpty() || !Text::endsWithIgnoreCase(t, suffix)) return t;
    return t.left(t.size() - suffix.size());
}

QString RemoveRightChars(const QString& text, const QString& suffix) {
    // Chopping an empty suffix would never shorten the text, and the loop might not end.
    if (suffix.isEmpty()) return text;
    QString t = text;
    while (!t.isEmpty() && Text::endsWithIgnoreCase(t, suffix)) t.chop(suffix.size());
    return t;
}

QString RepeatString(const QString& text, qint64 count) {
    if (count <= 0 || text.isEmpty()) return QString();
    return text.repeated(qsizetype(count));
}

// Leaves umlauts alone, as they become two letters in ReplaceUmlauts. The result has been through
// Windows-1252 even when no accent was found.
QString ReplaceAccents(const QString& text) {
    if (text.isEmpty()) return text;
    static const struct {
        const char16_t* letters;
        const char16_t* by;
    } kFolds[] = {
        {u"\u00e2\u00e3\u00e0", u"a"}, {u"\u00c2\u00c3\u00c0", u"A"}, {u"\u00e9\u00e8\u00ea", u"e"},
        {u"\u00c9\u00c8\u00ca\u011a", u"E"}, {u"\u011c", u"G"}, {u"\u00f1", u"n"}, {u"\u00d1", u"N"},
        {u"\u00f5\u00f4", u"o"}, {u"\u00d5\u00d4", u"O"}, {u"\u0161\u015d", u"s"}, {u"\u0160\u015c", u"S"},
        {u"\u00fb", u"u"}, {u"\u00db", u"U"}, {u"\u00ee", u"i"}, {u"\u00ce", u"I"},
    };
    QString t = ToWindowsAnsi(text);
    for (const auto& f : kFolds) {
        for (const char16_t* c = f.letters; *c; ++c) {
            // Each sought letter goes through the code page as the text did; a letter the
            // code page lacks becomes "?" there, which must not fold the text's own "?".
            const QString sought = ToWindowsAnsi(QString(QChar(*c)));
            if (sought == u"?") continue;
            t.replace(sought, QString::fromUtf16(f.by), Qt::CaseSensitive);
        }
    }
    return t;
}

// Capitals keep only their first letter large, so "Übung" becomes "Uebung".
QString ReplaceUmlauts(const QString& text, bool alsoAccents) {
    if (text.isEmpty()) return text;
    QString t = ToWindowsAnsi(text);
    static const struct {
        char16_t letter;
        const char* by;
    } kUmlauts[] = {{u'\u00e4', "ae"}, {u'\u00f6', "oe"}, {u'\u00fc', "ue"},
                    {u'\u00c4', "Ae"}, {u'\u00d6', "Oe"}, {u'\u00dc', "Ue"}};
    for (const auto& u : kUmlauts) t.replace(QChar(u.letter), QLatin1String(u.by), Qt::CaseSensitive);
    return alsoAccents ? ReplaceAccents(t) : t;
}

// Strips characters of the set from the front, then from the end. White space is trimmed after
// each removal, which brings the next character into reach: ";; a ;" with ";" gives "a". If
// nothing is removed, outer white space stays.
QString TrimChars(const QString& text, const QString& characters) {
    if (text.isEmpty()) return text;
    QString t = text;
    auto inSet = [&](QStringView ch) { return !ch.isEmpty() && Text::containsIgnoreCase(characters, ch); };
    auto firstChar = [](const QString& s) { return CodePoints::left(s, 1); };
    auto lastChar = [](const QString& s) { return CodePoints::right(s, 1); };
    while (!t.isEmpty() && inSet(firstChar(t))) t = t.mid(firstChar(t).size()).trimmed();
    while (!t.isEmpty() && inSet(lastChar(t))) t = t.left(t.size() - lastChar(t).size()).trimmed();
    return t;
}

}  // namespace ReportStrings
