#include "app/util/SqlTextHelpers.h"

#include "platform/Text.h"
#include "platform/TextEncoding.h"

namespace {

// Reads the head of a statement token by token: words, quoted names (with their quotes
// taken off and doubled quotes undone) and single characters. Comments and blanks between
// tokens are skipped. An unterminated quote or comment ends the text.
class HeadScanner {
public:
    explicit HeadScanner(QStringView sql) : mSql(sql) {}

    struct Token {
        QString text;
        bool word = false;     // a bare word (keyword or unquoted name)
        bool quoted = false;   // a quoted name
        bool isWord(const char* keyword) const { return word && Text::equalsIgnoreCase(text, QString::fromLatin1(keyword)); }
        bool isName() const { return (word || quoted) && !text.isEmpty(); }
    };

    Token next() {
        skipBlanks();
        Token t;
        if (mPos >= mSql.size()) return t;
        const QChar c = mSql[mPos];
        if (isWordChar(c)) {
            const qsizetype start = mPos;
            while (mPos < mSql.size() && isWordChar(mSql[mPos])) ++mPos;
            t.text = mSql.mid(start, mPos - start).toString();
            t.word = true;
        } else if (c == u'"' || c == u'`' || c == u'\'' || c == u'[') {
            t.quoted = readQuoted(c == u'[' ? u']' : c, t.text);
        } else {
            t.text = QString(c);
            ++mPos;
        }
        return t;
    }

private:
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

    void skipBlanks() {
        while (mPos < mSql.size()) {
            if (mSql[mPos].isSpace()) {
                ++mPos;
            } else if (mSql.mid(mPos).startsWith(u"--")) {
                const qsizetype eol = mSql.indexOf(u'\n', mPos);
                mPos = eol < 0 ? mSql.size() : eol + 1;
            } else if (mSql.mid(mPos).startsWith(u"/*")) {
                const qsizetype end = mSql.indexOf(u"*/", mPos + 2);
                mPos = end < 0 ? mSql.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // After the opening quote; a doubled closing quote stands for itself (not in [...]).
    bool readQuoted(QChar close, QString& out) {
        const bool doubles = close != u']';
        for (++mPos; mPos < mSql.size(); ++mPos) {
            if (mSql[mPos] != close) {
                out += mSql[mPos];
            } else if (doubles && mPos + 1 < mSql.size() && mSql[mPos + 1] == close) {
                out += close;
                ++mPos;
            } else {
                ++mPos;
                return true;
            }
        }
        out.clear();
        return false;
    }

    QStringView mSql;
    qsizetype mPos = 0;
};

bool isObjectKind(const HeadScanner::Token& t) {
    return t.isWord("TABLE") || t.isWord("VIEW") || t.isWord("INDEX") || t.isWord("TRIGGER");
}

// [IF [NOT] EXISTS] [schema.]name, after the object kind.
QString readObjectName(HeadScanner& scan, bool create) {
    HeadScanner::Token t = scan.next();
    if (t.isWord("IF")) {
        if (create && !scan.next().isWord("NOT")) return QString();
        if (!scan.next().isWord("EXISTS")) return QString();
        t = scan.next();
    }
    if (!t.isName()) return QString();
    HeadScanner::Token after = scan.next();
    if (after.text == QLatin1String(".") && !after.word && !after.quoted) {
        const HeadScanner::Token name = scan.next();
        return name.isName() ? name.text : QString();
    }
    return t.text;
}

}  // namespace

namespace Utils {

QString FixSQLiteEOL(const QString& sql) {
    QString out = sql;
    return out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString NormalizeSQL(const QString& sql) {
    QString s = sql.toUpper();
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.replace(u'\t', u' ');
    s = s.trimmed();
    while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

int TypeFromCreateDropSQL(const QString& sql) {
    const QString s = NormalizeSQL(sql);
    const struct {
        const char* word;
        int code;
    } kinds[] = {{" TABLE ", 1}, {" TRIGGER ", 4}, {" VIEW ", 2}, {" INDEX ", 3}};
    for (const auto& k : kinds)
        if (s.contains(QLatin1String(k.word))) return k.code;
    return 0;
}

QString NameFromCreateDropSQL(const QString& sql) {
    HeadScanner scan(sql);
    HeadScanner::Token t = scan.next();
    if (t.isWord("DROP")) {
        return isObjectKind(scan.next()) ? readObjectName(scan, false) : QString();
    }
    if (!t.isWord("CREATE")) return QString();
    t = scan.next();
    while (t.isWord("TEMP") || t.isWord("TEMPORARY") || t.isWord("UNIQUE") || t.isWord("VIRTUAL")) t = scan.next();
    return isObjectKind(t) ? readObjectName(scan, true) : QString();
}

QString SafeGetData(const QByteArray& value, const TextEncoding& encoding, int maxLength) {
    const QString text = (encoding.isNull() ? TextEncoding::utf8() : encoding).toUnicode(value);
    if (maxLength < 0 || CodePoints::length(text) <= maxLength) return text;
    return CodePoints::left(text, maxLength) + QStringLiteral("...");
}

}  // namespace Utils
