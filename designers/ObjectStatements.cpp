#include "designers/ObjectStatements.h"

#include "platform/db/SqlScan.h"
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
    QString sql = QStringLiteral("CREATE TRIGGER ") + SQLiteEscape(name) + u' ' + timing.toUpper() + u' ' + event;
    if (event == QLatin1String("UPDATE OF"))
        sql += u' ' + quotedList(columns) + QStringLiteral(" ON ");
    else
        sql += QStringLiteral(" ON ");
    return sql + SQLiteEscape(table) + QStringLiteral(" \n") + action;
}

bool ParseSQL(const QString& statement, const QString& name, qint64& position, qint64& length) {
    if (name.isEmpty()) return false;
    const QString upper = statement.toUpper();
    const qsizetype p = upper.indexOf(name.toUpper());
    if (p < 0) return false;
    const qsizetype start = p + name.size();
    const qsizetype select = upper.indexOf(QLatin1String("SELECT"), start);
    // Without a SELECT (a view of VALUES) the search runs to the end of the statement.
    const QString span = upper.mid(start, (select < 0 ? upper.size() : select) - start);
    static const QLatin1String kSeparators[] = {
        QLatin1String(" AS "),   QLatin1String("\nAS\n"), QLatin1String("\rAS\r"), QLatin1String("\r\nAS\r\n"),
        QLatin1String(" AS\n"),  QLatin1String(" AS\r"),  QLatin1String(" AS\r\n"), QLatin1String("\nAS "),
        QLatin1String("\rAS "),  QLatin1String("\r\nAS "),
    };
    for (const QLatin1String& separator : kSeparators) {
        const qsizetype q = span.indexOf(separator);
        if (q < 0) continue;
        position = start + q + 1;
        length = separator.size();
        return true;
    }
    return false;
}

bool SplitView(const QString& statement, const QString& name, QString& head, QString& clause) {
    qint64 position = 0, length = 0;
    if (!ParseSQL(statement, name, position, length)) return false;
    const qsizetype cut = qsizetype(position - 1 + length);
    head = statement.left(cut);
    clause = statement.mid(cut);
    return true;
}

bool IsOneStatement(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    while (p < end) {
        const char c = *p;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            for (++p; p < end && *p != close; ++p) {}
            if (p < end) ++p;  // doubled quotes read as two quoted runs side by side
        } else if (p + 1 < end && ((c == '-' && p[1] == '-') || (c == '/' && p[1] == '*'))) {
            p = SqlScan::skipBlanks(p, end);
        } else if (c == ';') {
            return SqlScan::skipBlanks(p, end, true) == end;
        } else {
            ++p;
        }
    }
    return true;
}

}  // namespace ObjectStatements
