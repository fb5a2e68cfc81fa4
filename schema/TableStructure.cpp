// GetTableDetails and GetIndexDetails: one table, view or index into a TableDetails record.
//
// Sources: the engine's column listing (PRAGMA table_xinfo, which also lists generated
// columns), its foreign-key and index listings, the SQLite connections' column metadata
// (collation, autoincrement) and, for what no listing reports or reports altered (CHECK,
// generated clauses, DEFAULT as written,
// and collation and autoincrement on a server), the stored CREATE statement read by
// CreateTableParser.

#include "schema/DatabaseExtensions.h"

#include "platform/Text.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "schema/CreateTableParser.h"

namespace DatabaseExtensions {

namespace {

struct ForeignKeys {
    QStringList local, tables, columns, updates, deletes, options;
};

struct ColumnRow {
    QString name, type, defaultValue;
    bool notNull = false, primaryKey = false;
};

// Collation and autoincrement of one column, by the kind of connection.
void collationAndAutoIncrement(Database& db, bool view, const QString& object,
                               const CreateTableParser::Table& statement,
                               const QString& column, QString& collation, bool& autoIncrement) {
    collation.clear();
    autoIncrement = false;
    if (view) return;  // a view's columns have neither
    if (SQLiteConnection* sqlite = db.Local()) {
        QString type;
        bool notNull = false, primaryKey = false;
        // On failure (a view's column) the outputs stay as cleared above.
        if (sqlite->TableColumnMetadata(object, column, type, collation, notNull, primaryKey, autoIncrement) &&
            Text::equalsIgnoreCase(collation, u"BINARY"))
            collation.clear();
    } else if (db.IsServer()) {
        collation = GetCollationName(statement, column);
        autoIncrement = CheckSQLField(statement, column, QStringLiteral("AUTOINCREMENT"));
    }
}

void appendForeignKey(TableDetails& d, const ForeignKeys& fk, const QString& column) {
    for (qsizetype j = 0; j < fk.local.size(); ++j) {
        if (!Text::equalsIgnoreCase(fk.local[j], column)) continue;
        d.FK << true;
        d.FKTableName << fk.tables[j];
        d.FKColumnName << fk.columns[j];
        d.FKOnUpdateAction << fk.updates[j];
        d.FKOnDeleteAction << fk.deletes[j];
        d.FKOptions << fk.options[j];
        return;
    }
    d.FK << false;
    d.FKTableName << QString();
    d.FKColumnName << QString();
    d.FKOnUpdateAction << QString();
    d.FKOnDeleteAction << QString();
    d.FKOptions << QString();
}

}  // namespace

TableDetailsPtr GetTableDetails(Database& db, const QString& name, qint64 kind) {
    if (kind == 3) return GetIndexDetails(db, name);
    QString statement, type;
    if (auto rs = db.SQLSelect(QStringLiteral("SELECT sql, type FROM sqlite_master WHERE name=?;"), {SqlValue(name)});
        rs && !rs->AfterLastRow()) {
        statement = rs->IdxField(1).StringValue();
        type = rs->IdxField(2).StringValue();
    }
    if (statement.isEmpty()) return nullptr;
    // A view read as a table still has no column metadata to ask for (asking would leave
    // an error on the connection).
    const bool view = kind == 2 || type == QLatin1String("view");
    // hidden: 0 ordinary, 1 hidden column of a virtual table (left out), 2 and 3 generated.
    auto rs = db.SQLSelect(QStringLiteral("PRAGMA table_xinfo(") + SQLiteEscape(name) + QStringLiteral(");"));
    if (!rs || rs->AfterLastRow()) return nullptr;
    std::vector<ColumnRow> rows;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        if (rs->IdxField(7).IntegerValue() == 1) continue;
        ColumnRow r;
        r.name = rs->IdxField(2).StringValue();
        r.type = rs->IdxField(3).StringValue();
        r.notNull = rs->IdxField(4).BooleanValue();
        r.defaultValue = rs->IdxField(5).StringValue();
        r.primaryKey = rs->IdxField(6).IntegerValue() != 0;  // position in the key, 0 outside it
        rows.push_back(r);
    }
    rs.reset();
    if (rows.empty()) return nullptr;

    ForeignKeys fk;
    if (kind == 1) GetTableForeignKeys(db, name, fk.local, fk.tables, fk.columns, fk.updates, fk.deletes, fk.options);
    const QStringList unique = GetUniqueColumns(db, name);

    const auto parsed = CreateTableParser::parse(statement);
    auto d = std::make_shared<TableDetails>();
    for (const ColumnRow& r : rows) {
        QString collation;
        bool autoIncrement = false;
        collationAndAutoIncrement(db, view, name, parsed, r.name, collation, autoIncrement);
        d->Name << r.name;
        d->Type << r.type;
        d->TypeInt << SQLiteIntType(r.type);
        d->NotNULL << r.notNull;
        // The engine's listing drops an expression's outer parentheses, and DEFAULT
        // datetime('now') would not parse: the stored statement's text is what goes back.
        const QString written = GetDefaultClause(parsed, r.name);
        d->Default << (written.isEmpty() ? r.defaultValue : written);
        d->PrimaryKey << r.primaryKey;
        d->AutoIncrement << autoIncrement;
        d->Collate << collation;
        d->Unique << unique.contains(r.name.toUpper());
        d->Check << GetCheckExpression(parsed, r.name);
        d->Generated << GetGeneratedClause(parsed, r.name);
        appendForeignKey(*d, fk, r.name);
    }
    d->Tag = kind;
    d->TableName = name;
    d->NumFields = qint64(rows.size());
    d->RawSQL = statement;
    return d;
}

TableDetailsPtr GetIndexDetails(Database& db, const QString& indexName) {
    auto rs = db.SQLSelect(QStringLiteral("PRAGMA index_info(") + SQLiteEscape(indexName) + QStringLiteral(");"));
    if (!rs || rs->AfterLastRow()) return nullptr;
    auto d = std::make_shared<TableDetails>();
    qint64 count = 0;
    for (; !rs->AfterLastRow(); rs->MoveNext(), ++count) {
        d->IndexRank << rs->IdxField(1).IntegerValue();
        d->TableRank << rs->IdxField(2).IntegerValue();
        d->Name << rs->IdxField(3).StringValue();
        d->Type << QString();
    }
    d->RawSQL = GetRawSQL(db, indexName, QStringLiteral("index"), false);
    d->Tag = 3;
    d->TableName = indexName;
    d->NumFields = count;
    return d;
}

}  // namespace DatabaseExtensions
