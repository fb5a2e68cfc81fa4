/*
 * Matches names without regard to case, rewrites line ends, converts numbers to and from
 * locale-free text, and addresses UTF-16 text by code point. The CodePoints cuts and searches take
 * code-point positions but work on QChar indexes: toUtf16Index leads in, and fromUtf16Index turns
 * a found place back. Both step by isPair, so a surrogate pair counts as one and so does a lone
 * surrogate. Each conversion walks from the start of its text, so calling at() for every index of
 * a long text takes quadratic time.
 */
#include "platform/Text.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Text {

bool equalsIgnoreCase(QStringView a, QStringView b) {
    return QStringView(a).compare(b, Qt::CaseInsensitive) == 0;
}

int compareIgnoreCase(QStringView a, QStringView b) {
    int c = QStringView(a).compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int indexOfIgnoreCase(QStringView haystack, QStringView needle, int from) {
    return static_cast<int>(haystack.indexOf(needle, from, Qt::CaseInsensitive));
}

bool containsIgnoreCase(QStringView haystack, QStringView needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

bool startsWithIgnoreCase(QStringView text, QStringView prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool endsWithIgnoreCase(QStringView text, QStringView suffix) {
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

// Folds case before hashing: names that EqualIgnoreCase calls equal must get the same hash in a
// hashed container.
std::size_t HashIgnoreCase::operator()(const QString& s) const {
    return qHash(s.toCaseFolded());
}

// The runs between line ends go over whole (a text of a hundred thousand lines is
// converted when the SQL page runs it).
QString convertLineEndings(QStringView text, QStringView eol) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype run = 0;  // where the characters after the last line end start
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        out += text.mid(run, i - run);
        out += eol;
        // "\r\n" is one line end: in "a\r\nb" i moves on to the "\n" and run to "b", so eol goes
        // out once.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        run = i + 1;
    }
    out += text.mid(run);
    return out;
}

QString formatNumberC(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Catches -0.0 as well, which to_chars would write as "-0".
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString formatNumberC(double value, int decimals) {
    if (!std::isfinite(value)) return formatNumberC(value);
    decimals = std::clamp(decimals, 0, 17);
    // Room for the longest result: a sign, 309 integer digits, the point and 17 decimals make 328
    // characters.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    // Rounding can leave a sign on nothing: -0.004 with 2 decimals comes out as "-0.00" and loses
    // it, while "-0.01" keeps it.
    if (s.startsWith(u'-')) {
        bool allZero = true;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (s[i] != u'0' && s[i] != u'.') { allZero = false; break; }
        if (allZero) s.remove(0, 1);
    }
    return s;
}

QString formatIntegerC(long long value) {
    return QString::number(value);
}

double parseNumberC(QStringView text, bool* ok) {
    const QByteArray latin = text.trimmed().toLatin1();
    double v = 0;
    const char* b = latin.constData();
    const char* e = b + latin.size();
    // from_chars accepts a leading minus but no plus.
    if (b != e && *b == '+') ++b;
    auto res = std::from_chars(b, e, v);
    // The number must reach the end of the trimmed text: "12x" stops at the x and fails. A value
    // outside double's range fails through res.ec.
    const bool good = !latin.isEmpty() && res.ec == std::errc() && res.ptr == e;
    if (ok) *ok = good;
    return good ? v : 0.0;
}

}  // namespace Text

namespace CodePoints {

namespace {
inline bool isPair(QStringView s, qsizetype i) {
    return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate();
}
}  // namespace

int length(QStringView s) {
    int count = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++count)
        if (isPair(s, i)) ++i;
    return count;
}

// In a text of "a", a surrogate pair and "b", code point 2 is QChar 3: one step of 1, then one of
// 2.
int toUtf16Index(QStringView s, int codePointIndex) {
    if (codePointIndex <= 0) return 0;
    qsizetype i = 0;
    int cp = 0;
    while (i < s.size() && cp < codePointIndex) {
        i += isPair(s, i) ? 2 : 1;
        ++cp;
    }
    return static_cast<int>(i);
}

int fromUtf16Index(QStringView s, int utf16Index) {
    if (utf16Index <= 0) return 0;
    int cp = 0;
    qsizetype i = 0;
    while (i < s.size() && i < utf16Index) {
        const qsizetype step = isPair(s, i) ? 2 : 1;
        if (i + step > utf16Index) break;  // inside a pair: the pair's own index
        i += step;
        ++cp;
    }
    return cp;
}

char32_t at(QStringView s, int i) {
    if (i < 0) return 0;
    const int u = toUtf16Index(s, i);
    if (u >= s.size()) return 0;
    if (isPair(s, u)) return QChar::surrogateToUcs4(s[u], s[u + 1]);
    return s[u].unicode();
}

QString mid(QStringView s, int start, int count) {
    if (start < 0) start = 0;
    const int b = toUtf16Index(s, start);
    if (count < 0) return s.mid(b).toString();
    const qsizetype rest = s.size() - b;
    QStringView tail = s.mid(b, rest);
    // count runs from the cut, so the walk restarts in the tail: with "a", a pair and "b", start 1
    // and count 1 give b = 1 and e = 2, the whole pair.
    const int e = toUtf16Index(tail, count);
    return tail.left(e).toString();
}

QString left(QStringView s, int count) {
    if (count <= 0) return QString();
    return s.left(toUtf16Index(s, count)).toString();
}

QString right(QStringView s, int count) {
    if (count <= 0) return QString();
    const int n = length(s);
    if (count >= n) return s.toString();
    return s.mid(toUtf16Index(s, n - count)).toString();
}

static int indexOfImpl(QStringView haystack, QStringView needle, int from, Qt::CaseSensitivity cs) {
    if (from < 0) from = 0;
    const int u = toUtf16Index(haystack, from);
    if (from > 0 && u >= haystack.size() && !needle.isEmpty()) return -1;
    qsizetype pos = u;
    while (true) {
        pos = haystack.indexOf(needle, pos, cs);
        if (pos < 0) return -1;
        // A match that starts on the low half of a pair is not a match of characters.
        if (pos > 0 && haystack[pos].isLowSurrogate() && haystack[pos - 1].isHighSurrogate()) {
            // The next match can start one QChar on; without this step indexOf would find the same
            // spot forever.
            ++pos;
            continue;
        }
        return fromUtf16Index(haystack, static_cast<int>(pos));
    }
}

int indexOf(QStringView haystack, QStringView needle, int from) {
    return indexOfImpl(haystack, needle, from, Qt::CaseSensitive);
}

int indexOfIgnoreCase(QStringView haystack, QStringView needle, int from) {
    return indexOfImpl(haystack, needle, from, Qt::CaseInsensitive);
}

void append(QString& s, char32_t cp) {
    // A code point above U+FFFF takes two QChars: U+1F600 becomes D83D DE00.
    if (QChar::requiresSurrogates(cp)) {
        s += QChar(QChar::highSurrogate(cp));
        s += QChar(QChar::lowSurrogate(cp));
    } else {
        s += QChar(static_cast<char16_t>(cp));
    }
}

QString fromCodePoint(char32_t cp) {
    QString s;
    append(s, cp);
    return s;
}

}  // namespace CodePoints
