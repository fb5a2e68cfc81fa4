#pragma once
// DatabaseExtensions: the schema questions the windows ask about an open database, and the
// quoting every SQL text built from names and values goes through.
//
// Free functions without state; those that query take the connection first. An SQL
// failure never throws: each function gives its empty answer (empty list or text, 0,
// false, "N/A" where noted) and leaves the connection's error state as the engine set it.
// Names reach SQL quoted (SQLiteEscape) or bound as parameters; no value is spliced raw.
//
// Column lists: GetTableColumns, GetCommaSeparatedColNames (and the connection's
// FieldSchema) list every column that SELECT * reads, generated columns included, hidden
// columns of virtual tables left out. GetCommaSeparatedColNames quotes each name, so that
// SplitColumnNames gives the names back exactly (a column named a,b stays one), and puts
// first the row id under the first of "rowid", "_rowid_", "oid" that no column of the
// table hides (none when all three are taken). Tables WITHOUT ROWID and views have no row
// id: the list leaves it out for them, and every other function answers them like any
// table.

#include "schema/TableDetails.h"

#include <QString>
#include <QStringList>
#include <functional>

class Database;
class QWidget;
namespace CreateTableParser {
struct Table;
}

namespace DatabaseExtensions {

// ---- quoting and type names ---------------------------------------------------------------
QString SQLiteEscape(const QString& name);          // "name", inner " doubled
QString SQLiteEscapeColumn(const QString& name);    // the same as SQLiteEscape
QString SQLiteEscapeLiteral(const QString& value);  // 'value', inner ' doubled
// The type code of a declared column type by SQLite's affinity rules (ColumnTypeCode in
// platform/db/DatabaseField.h): 19 integer, 7 real, 13 numeric, 16 BLOB, 5 text, 255 no
// type (a column that holds any value: "other", never binary).
qint64 SQLiteIntType(const QString& declaredType);
// A result column's type code to its value class: 90 numeric, 91 binary, 92 other.
int DatabaseIntTypeToSQLite(int typeCode);
// Schema tree tag to its kind word: 1 "table" ... 8 "script", else "N/A".
QString TagToName(qint64 tag);
// First column of the first row as text (NULL as ""), "N/A" on failure or no row.
QString SQLString(Database& db, const QString& sql);

// ---- schema queries -------------------------------------------------------------------------
void GetTables(Database& db, QStringList& names);
void GetSystemTables(Database& db, QStringList& names);
void GetViews(Database& db, QStringList& names);
void GetTriggers(Database& db, QStringList& names);
void GetIndexes(Database& db, QStringList& names);
void GetTableColumns(Database& db, const QString& table, QStringList& names);
// The row id under a name the table's columns leave free, then the columns, each quoted,
// joined by ","; empty for a missing table.
QString GetCommaSeparatedColNames(Database& db, const QString& table);
// The first of "rowid", "_rowid_", "oid" that names none of columns (case ignored), or
// empty when the columns take all three.
QString RowIDAlias(const QStringList& columns);
// Names quoted and joined by ","; SplitColumnNames reads such a list back (unquoted words
// between the commas are names too).
QString JoinColumnNames(const QStringList& names);
QStringList SplitColumnNames(const QString& list);
qint64 CountRecords(Database& db, const QString& table);
qint64 Changes(Database& db);
QString GetEncoding(Database& db);
QString GetPragma(Database& db, const QString& sql, bool onOff);
bool TableExists(Database& db, const QString& table);
QString GetRawSQL(Database& db, const QString& name, const QString& type, bool terminate);
bool IsSQLCipher(const Database& db);
// True when the table has a rowid (not WITHOUT ROWID, not a view, and it exists).
bool HasRowID(Database& db, const QString& table);

// ---- table structure ------------------------------------------------------------------------
// kind: 1 table, 2 view, 3 index (the schema tree's tags). nullptr when there is nothing.
TableDetailsPtr GetTableDetails(Database& db, const QString& name, qint64 kind);
TableDetailsPtr GetIndexDetails(Database& db, const QString& indexName);

// ---- clause parsers (of a stored CREATE TABLE statement; case ignored) ----------------------
bool CheckSQLField(const QString& statement, const QString& column, const QString& keyword);
QString GetCollationName(const QString& statement, const QString& column);
QString GetCheckExpression(const QString& statement, const QString& column);
QString ParseFKOptions(const QString& statement, const QString& column);
// "GENERATED ALWAYS AS (...) STORED" as written, or empty.
QString GetGeneratedClause(const QString& statement, const QString& column);
// A column's DEFAULT as written: "(datetime('now'))" keeps its parentheses, "-1" its sign,
// "'it''s'" its quotes; empty without one.
QString GetDefaultClause(const QString& statement, const QString& column);
// The same over a statement parsed once (CreateTableParser::parse), for callers that ask
// about every column of a table.
bool CheckSQLField(const CreateTableParser::Table& table, const QString& column, const QString& keyword);
QString GetCollationName(const CreateTableParser::Table& table, const QString& column);
QString GetCheckExpression(const CreateTableParser::Table& table, const QString& column);
QString ParseFKOptions(const CreateTableParser::Table& table, const QString& column);
QString GetGeneratedClause(const CreateTableParser::Table& table, const QString& column);
QString GetDefaultClause(const CreateTableParser::Table& table, const QString& column);
// One entry per column of each foreign key, those of keys over one column first (so the
// first entry of a column is its own REFERENCES where it has one), else in the engine's order.
bool GetTableForeignKeys(Database& db, const QString& table, QStringList& localColumns,
                         QStringList& referencedTables, QStringList& referencedColumns,
                         QStringList& updateActions, QStringList& deleteActions, QStringList& options);
QString GetTablePriKeyNameAndType(Database& db, const QString& table, qint64& typeCode);
// Columns that carry a UNIQUE constraint of their own (upper-cased), from the engine's
// index list.
QStringList GetUniqueColumns(Database& db, const QString& table);

// ---- the extras table -----------------------------------------------------------------------
// Asks a yes/no question (message, explanation) attached to parent; true for "Yes".
using AskYesNo = std::function<bool(QWidget* parent, const QString& message, const QString& explanation)>;
void CheckExtrasTable(Database& db, QWidget* parent, const AskYesNo& ask);
void CreateTableExtras(Database& db);
void GetNotes(Database& db, QStringList& names, QStringList& rowids);
void GetSavedSQL(Database& db, QStringList& names, QStringList& rowids);
QString GetExtraByRowID(Database& db, const QString& rowid, QString& name, QString& value);
// The same, false when there is no such row; the value is read only when it holds at most
// maxValueBytes bytes as the file stores it (a note of a file someone sent may be any size):
// valueBytes is its size, told without reading it (-1 when unknown); a larger value leaves
// value empty, name and kind read. maxValueBytes below 0 reads any value.
bool GetExtraByRowIDWithin(Database& db, const QString& rowid, qint64 maxValueBytes, QString& name, QString& value,
                           QString& kind, qint64& valueBytes);
// The size in bytes of the row's value as the file stores it, without reading the value;
// -1 when there is no such row or it cannot be told.
qint64 ExtraValueBytes(Database& db, qlonglong rowid);

}  // namespace DatabaseExtensions
