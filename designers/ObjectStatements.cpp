/*
 * Builds CREATE INDEX and CREATE TRIGGER text from plain values, and takes stored or typed SQL
 * apart again. SplitView depends on ParseSQL for the place where a view's clause starts, while
 * IsOneStatement scans the raw text by itself. The functions keep no state and touch no database,
 * so they can be called in any order.
 */
#include "designers/ObjectStatements.h"

#include "platform/Text.h"
#include "platform/db/SqlScan.h"
#include "schema/CreateTableParser.h"
#include "schema/DatabaseExtensions.h"

using DatabaseExtensions::SQLiteEscape;
using DatabaseExtensions::SQLiteEscapeColumn;

namespace ObjectStatements {

namespace {
QString quotedList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns) quoted << SQLiteEscapeColumn(c);
    return quoted.join(u',');
}
}  // namespace

QString BuildIndex(const QString& name, const QString& table, const QStringList& columns, bool unique) {
    return (unique ? QStringLiteral("CREATE UNIQUE INDEX") : QStringLiteral("CREATE INDEX")) + u' ' +
           SQLiteEscape(name) + QStringLiteral(" ON ") + SQLiteEscape(table) + QStringLiteral(" (") +
           quotedList(columns) + QStringLiteral(");");
}

QString BuildTrigger(const QString& name, const QString& timing, const QString& event, const QStringList& columns,
                     const QString& table, const QString& action) {
    // Only timing is upper-cased; event goes in as given and must be exactly "UPDATE OF" for the
    // column list to be written.
    QString sql = QStringLiteral("CREATE TRIGGER ") + SQLiteEscape(name) + u' ' + timing.toUpper() + u' ' + event;
    if (event == QLatin1String("UPDATE OF"))
        sql += u' ' + quotedList(columns) + QStringLiteral(" ON ");
    else
        sql += QStringLiteral(" ON ");
    return sql + SQLiteEscape(table) + QStringLiteral(" \n") + action;
}

bool ParseSQL(const QString& statement, const QString& name, qint64& position, qint64& length) {
    namespace P = CreateTableParser;
    const auto tokens = P::tokenize(statement);
    const P::Head head = P::readHead(tokens);
    if (name.isEmpty() || head.verb != P::Head::Create || head.kind != 2 || !Text::equalsIgnoreCase(head.name, name))
        return false;
    std::size_t as = head.next;
    // Steps over the column list to the token after its closing bracket; the bounds check below
    // covers a statement that ends there.
    if (as < tokens.size() && tokens[as].isPunct('(')) as = P::closing(tokens, as) + 1;  // the column list
    if (as >= tokens.size() || !tokens[as].isWord("AS")) return false;
    // The separator runs from the end of the name (or column list) over AS to the clause's
    // first character that is not a blank or a line end.
    const int from = tokens[as - 1].end;
    int clause = tokens[as].end;
    while (clause < statement.size() && statement[clause].isSpace()) ++clause;
    // For CREATE VIEW "v" AS SELECT 1 the name ends at offset 15 and SELECT starts at 19, so
    // position is 16 and length is 4.
    position = from + 1;
    length = clause - from;
    return true;
}

bool SplitView(const QString& statement, const QString& name, QString& head, QString& clause) {
    qint64 position = 0, length = 0;
    if (!ParseSQL(statement, name, position, length)) return false;
    // Turns the 1-based position back into an offset: 16 - 1 + 4 = 19 in that example, so head
    // keeps the AS and its blank, and head + clause is the whole statement.
    const qsizetype cut = qsizetype(position - 1 + length);
    head = statement.left(cut);
    clause = statement.mid(cut);
    return true;
}

bool IsOneStatement(const QString& sql) {
    // Scanning bytes is enough, since the ASCII characters looked for never occur inside a
    // multi-byte UTF-8 character.
    const QByteArray utf8 = sql.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    while (p < end) {
        const char c = *p;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            // A quote that is not closed runs to the end of the text, so a ";" after it does not
            // count.
            for (++p; p < end && *p != close; ++p) {}
            if (p < end) ++p;  // doubled quotes read as two quoted runs side by side
        } else if (p + 1 < end && ((c == '-' && p[1] == '-') || (c == '/' && p[1] == '*'))) {
            p = SqlScan::skipBlanks(p, end);
        } else if (c == ';') {
            // The first ";" outside quotes and comments decides: "SELECT 1; ;" is accepted,
            // "SELECT 1; SELECT 2" is not.
            return SqlScan::skipBlanks(p, end, true) == end;
        } else {
            ++p;
        }
    }
    return true;
}

}  // namespace ObjectStatements
