/*
 * Takes SQL text apart, mostly by scanning its characters; only AllReadOnly needs a connection,
 * since it compiles. SkipLeadingComments is the base of FirstWord and WithoutExplain, and tells
 * Split which parts hold nothing to run. No state is kept between calls.
 */
#include "platform/db/SqlStatements.h"

#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlScan.h"

#include <optional>

namespace SqlStatements {

QString SkipLeadingComments(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text.at(i).isSpace()) ++i;
        if (i + 1 < n && text.at(i) == u'-' && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n' && text.at(i) != u'\r') ++i;
            continue;
        }
        if (i + 1 < n && text.at(i) == u'/' && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        return text.mid(i);
    }
}

QString FirstWord(const QString& text) {
    const QString rest = SkipLeadingComments(text);
    qsizetype end = 0;
    while (end < rest.size() && !rest.at(end).isSpace()) ++end;
    return rest.left(end);
}

QString LeadingKeyword(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return QString::fromLatin1(SqlScan::firstWord(utf8.constData(), utf8.constData() + utf8.size())).toUpper();
}

QString WithoutExplain(const QString& statement) {
    // Past one keyword and the blanks and comments after it.
    const auto past = [](const QString& text, QLatin1String keyword) -> std::optional<QString> {
        const QString rest = SkipLeadingComments(text);
        // The match ignores case but is of ASCII letters only, so keyword.size() is exactly what
        // mid() must drop.
        if (LeadingKeyword(rest) != keyword) return std::nullopt;
        return SkipLeadingComments(rest.mid(keyword.size()));
    };
    const std::optional<QString> inner = past(statement, QLatin1String("EXPLAIN"));
    if (!inner) return statement;
    // QUERY is dropped only when PLAN follows; otherwise the text after EXPLAIN is returned whole.
    if (const std::optional<QString> query = past(*inner, QLatin1String("QUERY")))
        if (const std::optional<QString> plan = past(*query, QLatin1String("PLAN"))) return *plan;
    return *inner;
}

QStringList Split(const QString& text) {
    QStringList parts;
    auto add = [&](const QString& part) {
        const QString trimmed = part.trimmed();
        const QString rest = SkipLeadingComments(trimmed);
        if (!rest.isEmpty() && rest != QLatin1String(";")) parts << trimmed;
    };
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(u';'); at >= 0; at = text.indexOf(u';', at + 1)) {
        const QString candidate = text.mid(start, at + 1 - start);
        // An incomplete candidate keeps start and grows to the next ";": in "SELECT 'a;b'; x" the
        // ";" at 9 is passed over, the one at 12 cuts, and "x" is left for the final add.
        if (!SQLITE3::IsComplete(candidate.toUtf8())) continue;
        add(candidate);
        start = at + 1;
    }
    add(text.mid(start));
    return parts;
}

bool AllReadOnly(SQLiteConnection& db, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    qsizetype offset = 0;
    bool any = false;
    while (offset < utf8.size()) {
        std::unique_ptr<SQLite3VM> vm = db.CompileNext(utf8, offset);
        // No statement and no error means nothing is left to compile, such as a trailing comment.
        if (!vm) {
            if (db.Error()) return false;
            break;
        }
        any = true;
        if (!vm->IsReadOnly()) return false;
    }
    // False for a text without any statement, so empty input does not count as read-only.
    return any;
}

}  // namespace SqlStatements
