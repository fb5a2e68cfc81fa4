// Quoting, type names and the one-query schema questions.

#include "schema/DatabaseExtensions.h"

#include "platform/Text.h"
#include "platform/db/Database.h"
#include "platform/db/SQLite3Database.h"
#include "schema/CreateTableParser.h"

#include <algorithm>

namespace DatabaseExtensions {

// ---- quoting and type names ---------------------------------------------------------------

QString SQLiteEscape(const QString& name) { return SqlQuote::identifier(name); }
QString SQLiteEscapeColumn(const QString& name) { return SQLiteEscape(name); }
QString SQLiteEscapeLiteral(const QString& value) { return SqlQuote::literal(value); }

qint64 SQLiteIntType(const QString& declaredType) { return ColumnTypeCode::fromDeclaredType(declaredType); }

// Codes outside the two listed groups, zero and negative ones included, give 92.
int DatabaseIntTypeToSQLite(int code) {
    switch (code) {
    case 1: case 2: case 3: case 6: case 7: case 11: case 13: case 19: return 90;
    case 14: case 15: case 16: case 17: return 91;
    default: return 92;
    }
}

// Tags count from 1 and the array from 0, so tag 3 reads names[2], "index". The range test comes
// first, so 0, a negative tag or 9 gives N/A without touching the array.
QString TagToName(qint64 tag) {
    static const char* const names[] = {"table", "view", "index", "trigger", "report", "sql", "note", "script"};
    return tag >= 1 && tag <= 8 ? QString::fromLatin1(names[tag - 1]) : QStringLiteral("N/A");
}

namespace {
// Empties names, then appends column `column` (1-based) of every row.
void fillList(Database& db, const QString& sql, const SqlParams& params, QStringList& names, int column = 1) {
    names.clear();
    auto rs = db.SQLSelect(sql, params, RecordSet::Retention::ForwardOnly);
    // The list is already cleared here, so a failed query, a result with too few fields and a
    // result without rows all leave the caller an empty list.
    if (!rs || rs->FieldCount() < column) return;
    for (; !rs->AfterLastRow(); rs->MoveNext()) names << rs->IdxField(column).StringValue();
}

// The first row's first field, or nothing.
std::optional<DatabaseField> firstValue(Database& db, const QString& sql, const SqlParams& params = {}) {
    auto rs = db.SQLSelect(sql, params);
    if (!rs || rs->AfterLastRow() || rs->FieldCount() < 1) return std::nullopt;
    return rs->IdxField(1);
}
}  // namespace

QString SQLString(Database& db, const QString& sql) {
    const auto v = firstValue(db, sql);
    return v ? v->StringValue() : QStringLiteral("N/A");
}

// ---- lists ----------------------------------------------------------------------------------

// System objects are the names that begin with "sqlite_"; the underscore is escaped, as
// LIKE would otherwise take it for any one character.
void GetTables(Database& db, QStringList& names) {
    fillList(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                "'sqlite\\_%' ESCAPE '\\' ORDER BY name;"), {}, names);
}

void GetSystemTables(Database& db, QStringList& names) {
    fillList(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE "
                                "'sqlite\\_%' ESCAPE '\\' ORDER BY name;"), {}, names);
}

void GetViews(Database& db, QStringList& names) {
    fillList(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='view' ORDER BY name;"), {}, names);
}

void GetTriggers(Database& db, QStringList& names) {
    fillList(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' ORDER BY name;"), {}, names);
}

void GetIndexes(Database& db, QStringList& names) {
    // The engine stores no statement for the indexes it makes itself for UNIQUE and PRIMARY KEY
    // constraints, so sql NOTNULL keeps the list to those made with CREATE INDEX.
    fillList(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql NOTNULL ORDER BY name;"),
             {}, names);
}

void GetTableColumns(Database& db, const QString& table, QStringList& names) {
    // table_xinfo also lists generated columns (hidden 2 and 3), as SELECT * reads them;
    // hidden 1 marks the hidden columns of a virtual table, which SELECT * leaves out.
    fillList(db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?) WHERE hidden <> 1;"), {SqlValue(table)},
             names);
}

// Columns a and b of a rowid table give the quoted names rowid, a, b in that order. The rowid is
// left out when the table has none or when its own columns use up all three aliases. A table whose
// columns cannot be read gives an empty string, never the alias alone.
QString GetCommaSeparatedColNames(Database& db, const QString& table) {
    const bool rowid = HasRowID(db, table);
    QStringList columns;
    GetTableColumns(db, table, columns);
    if (columns.isEmpty()) return QString();
    const QString alias = rowid ? RowIDAlias(columns) : QString();
    if (!alias.isEmpty()) columns.prepend(alias);
    return JoinColumnNames(columns);
}

// A column with one of these names hides the rowid behind it, so the first name no column uses is
// taken. The comparison ignores case as the engine does: columns id and ROWID give _rowid_. The
// result is empty when all three are taken.
QString RowIDAlias(const QStringList& columns) {
    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
        const QString name = QString::fromLatin1(candidate);
        const bool taken = std::any_of(columns.begin(), columns.end(),
                                       [&](const QString& c) { return Text::equalsIgnoreCase(c, name); });
        if (!taken) return name;
    }
    return QString();
}

QString JoinColumnNames(const QStringList& names) {
    QStringList quoted;
    for (const QString& n : names) quoted << SQLiteEscapeColumn(n);
    return quoted.join(QLatin1Char(','));
}

// Every token except a comma becomes an entry, so a name that tokenizes into several pieces gives
// several entries.
QStringList SplitColumnNames(const QString& list) {
    QStringList names;
    for (const CreateTableParser::Token& t : CreateTableParser::tokenize(list))
        if (!t.isPunct(',')) names << t.text;
    return names;
}

qint64 CountRecords(Database& db, const QString& table) {
    // A table name cannot be bound as a parameter here, so it is quoted into the text. A result of
    // 0 means either an empty table or a count that could not be read.
    const auto v = firstValue(db, QStringLiteral("SELECT count(*) FROM ") + SQLiteEscape(table) + QStringLiteral(";"));
    return v ? v->IntegerValue() : 0;
}

// The engine reports the rows changed by the latest completed INSERT, UPDATE or DELETE on this
// connection, so ask before running another one.
qint64 Changes(Database& db) {
    const auto v = firstValue(db, QStringLiteral("SELECT changes();"));
    return v ? v->IntegerValue() : 0;
}

QString GetEncoding(Database& db) {
    const auto v = firstValue(db, QStringLiteral("PRAGMA encoding;"));
    return v ? v->StringValue() : QString();
}

QString GetPragma(Database& db, const QString& sql, bool onOff) {
    const auto v = firstValue(db, sql);
    if (!v) return QStringLiteral("N/A");
    const QString text = v->StringValue();
    if (!onOff) return text;
    return text == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// Views do not count, and neither do temp tables, which sqlite_master does not list. The name is
// compared case-sensitively.
bool TableExists(Database& db, const QString& table) {
    const auto v = firstValue(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=") +
                                      SQLiteEscapeLiteral(table) + QStringLiteral(";"));
    return v && v->IntegerValue() > 0;
}

QString GetRawSQL(Database& db, const QString& name, const QString& type, bool terminate) {
    // An empty type accepts an object of any kind with that name.
    const auto v = type.isEmpty()
        ? firstValue(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?;"), {SqlValue(name)})
        : firstValue(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type=? AND name=?;"),
                     {SqlValue(type), SqlValue(name)});
    if (!v) return QString();
    QString sql = v->StringValue();
    if (!terminate) return sql;
    // Trimming comes first so that a semicolon followed by blanks is recognised and not doubled.
    // Without terminate the text is returned exactly as stored.
    sql = sql.trimmed();
    if (!sql.endsWith(QLatin1Char(';'))) sql += QLatin1Char(';');
    return sql;
}

bool IsSQLCipher(const Database& db) { return db.IsSQLCipher(); }

// Each comparison in the ORDER BY yields 1 or 0, so DESC puts the matching schema first and
// attached databases last; LIMIT 1 then keeps the object an unqualified name would reach. A name
// that is not listed gives no row and so false.
bool HasRowID(Database& db, const QString& table) {
    // "wr" is 1 for a WITHOUT ROWID table; views, and names that are no table, have none.
    // An unqualified name means the temp schema's object first, then main's.
    const auto v = firstValue(db, QStringLiteral("SELECT type IN ('table', 'virtual', 'shadow') AND wr = 0 "
                                                 "FROM pragma_table_list WHERE name = ? "
                                                 "ORDER BY schema = 'temp' DESC, schema = 'main' DESC LIMIT 1;"),
                              {SqlValue(table)});
    return v && v->IntegerValue() != 0;
}

}  // namespace DatabaseExtensions
