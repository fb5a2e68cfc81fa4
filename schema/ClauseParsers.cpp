// What a column's definition says beyond the engine's column listing: keywords, collation,
// CHECK, deferrable clauses of foreign keys, generated columns; and the table's foreign
// keys, primary key and single-column UNIQUE constraints from the engine's own listings.
//
// The statement is read with CreateTableParser, which respects word boundaries, quotes,
// comments and parentheses: a column ID is not found inside "PID INTEGER", a column P is
// not found inside "PRIMARY", and a table constraint UNIQUE (A, B) marks neither A nor B.

#include "schema/DatabaseExtensions.h"

#include "platform/Text.h"
#include "platform/db/Database.h"
#include "schema/CreateTableParser.h"

#include <QMap>
#include <algorithm>

namespace DatabaseExtensions {

using CreateTableParser::Part;
using CreateTableParser::Token;

namespace {

QStringList words(const QString& keyword) { return keyword.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The deferrable clause starting at tokens[i] ("[NOT] DEFERRABLE [INITIALLY DEFERRED|IMMEDIATE]"),
// upper-cased, or empty.
QString deferrableAt(const std::vector<Token>& t, std::size_t i) {
    QStringList out;
    if (i < t.size() && t[i].isWord("NOT")) {
        out << QStringLiteral("NOT");
        ++i;
    }
    if (i >= t.size() || !t[i].isWord("DEFERRABLE")) return QString();
    out << QStringLiteral("DEFERRABLE");
    if (i + 2 < t.size() && t[i + 1].isWord("INITIALLY") && (t[i + 2].isWord("DEFERRED") || t[i + 2].isWord("IMMEDIATE")))
        out << QStringLiteral("INITIALLY") << t[i + 2].text.toUpper();
    return out.join(QLatin1Char(' '));
}

// The first deferrable clause in tokens from `from` on.
QString firstDeferrable(const std::vector<Token>& t, std::size_t from) {
    for (std::size_t i = from; i < t.size(); ++i) {
        if (!t[i].isWord("DEFERRABLE")) continue;
        return deferrableAt(t, i > from && t[i - 1].isWord("NOT") ? i - 1 : i);
    }
    return QString();
}

// Whether the parenthesised name list opening at tokens[open] holds column.
bool listHolds(const std::vector<Token>& t, std::size_t open, const QString& column) {
    const std::size_t close = CreateTableParser::closing(t, open);
    for (std::size_t i = open + 1; i < close; ++i)
        if ((t[i].kind == Token::Word || t[i].kind == Token::Name || t[i].kind == Token::String) &&
            Text::equalsIgnoreCase(t[i].text, column))
            return true;
    return false;
}

}  // namespace

bool CheckSQLField(const QString& statement, const QString& column, const QString& keyword) {
    return CheckSQLField(CreateTableParser::parse(statement), column, keyword);
}
QString GetCollationName(const QString& statement, const QString& column) {
    return GetCollationName(CreateTableParser::parse(statement), column);
}
QString GetCheckExpression(const QString& statement, const QString& column) {
    return GetCheckExpression(CreateTableParser::parse(statement), column);
}
QString ParseFKOptions(const QString& statement, const QString& column) {
    return ParseFKOptions(CreateTableParser::parse(statement), column);
}
QString GetGeneratedClause(const QString& statement, const QString& column) {
    return GetGeneratedClause(CreateTableParser::parse(statement), column);
}
QString GetDefaultClause(const QString& statement, const QString& column) {
    return GetDefaultClause(CreateTableParser::parse(statement), column);
}

bool CheckSQLField(const CreateTableParser::Table& table, const QString& column, const QString& keyword) {
    const Part* def = table.column(column);
    // The name itself is not searched: a column named like the keyword is no keyword.
    return def && CreateTableParser::find(def->tokens, words(keyword), 1) >= 0;
}

QString GetCollationName(const CreateTableParser::Table& table, const QString& column) {
    const Part* def = table.column(column);
    if (!def) return QString();
    const int i = CreateTableParser::find(def->tokens, {QStringLiteral("COLLATE")}, 1);
    if (i < 0 || std::size_t(i) + 1 >= def->tokens.size()) return QString();
    const Token& name = def->tokens[std::size_t(i) + 1];
    return name.kind == Token::Punct ? QString() : name.text;
}

QString GetCheckExpression(const CreateTableParser::Table& table, const QString& column) {
    // Column-level CHECK constraints only; several are joined so that wrapping the result
    // in " CHECK (" and ")" writes them all back as they were.
    const Part* def = table.column(column);
    if (!def) return QString();
    QStringList checks;
    for (int i = CreateTableParser::find(def->tokens, {QStringLiteral("CHECK")}, 1); i >= 0;
         i = CreateTableParser::find(def->tokens, {QStringLiteral("CHECK")}, std::size_t(i) + 1)) {
        const std::size_t open = std::size_t(i) + 1;
        if (open >= def->tokens.size() || !def->tokens[open].isPunct('(')) continue;
        const std::size_t close = CreateTableParser::closing(def->tokens, open);
        if (close > open + 1) checks << table.text(*def, open + 1, close - 1);
    }
    return checks.join(QStringLiteral(") CHECK ("));
}

QString ParseFKOptions(const CreateTableParser::Table& table, const QString& column) {
    // The column's own REFERENCES clause ...
    if (const Part* def = table.column(column)) {
        const int ref = CreateTableParser::find(def->tokens, {QStringLiteral("REFERENCES")}, 1);
        if (ref >= 0) return firstDeferrable(def->tokens, std::size_t(ref));
    }
    // ... or a table constraint FOREIGN KEY (..., column, ...) REFERENCES ...
    for (const Part& p : table.parts) {
        if (p.isColumn) continue;
        const int fk = CreateTableParser::find(p.tokens, {QStringLiteral("FOREIGN"), QStringLiteral("KEY")});
        if (fk < 0 || std::size_t(fk) + 2 >= p.tokens.size() || !p.tokens[std::size_t(fk) + 2].isPunct('(')) continue;
        if (listHolds(p.tokens, std::size_t(fk) + 2, column)) return firstDeferrable(p.tokens, std::size_t(fk));
    }
    return QString();
}

QString GetGeneratedClause(const CreateTableParser::Table& table, const QString& column) {
    const Part* def = table.column(column);
    if (!def) return QString();
    const auto& t = def->tokens;
    int start = CreateTableParser::find(t, {QStringLiteral("GENERATED"), QStringLiteral("ALWAYS"), QStringLiteral("AS")}, 1);
    std::size_t as = start >= 0 ? std::size_t(start) + 2 : 0;
    if (start < 0) {
        start = CreateTableParser::find(t, {QStringLiteral("AS")}, 1);
        as = std::size_t(start);
    }
    if (start < 0 || as + 1 >= t.size() || !t[as + 1].isPunct('(')) return QString();
    std::size_t end = CreateTableParser::closing(t, as + 1);
    if (end + 1 < t.size() && (t[end + 1].isWord("STORED") || t[end + 1].isWord("VIRTUAL"))) ++end;
    return table.text(*def, std::size_t(start), end);
}

QString GetDefaultClause(const CreateTableParser::Table& table, const QString& column) {
    const Part* def = table.column(column);
    if (!def) return QString();
    const auto& t = def->tokens;
    // DEFAULT stands outside parentheses and not after SET (ON DELETE SET DEFAULT).
    for (int i = CreateTableParser::find(t, {QStringLiteral("DEFAULT")}, 1); i >= 0;
         i = CreateTableParser::find(t, {QStringLiteral("DEFAULT")}, std::size_t(i) + 1)) {
        const std::size_t at = std::size_t(i);
        if (t[at - 1].isWord("SET") || at + 1 >= t.size()) continue;
        std::size_t from = at + 1, to = from;
        if (t[from].isPunct('(')) to = CreateTableParser::closing(t, from);
        else if ((t[from].isPunct('-') || t[from].isPunct('+')) && from + 1 < t.size()) to = from + 1;
        return table.text(*def, from, to);
    }
    return QString();
}

bool GetTableForeignKeys(Database& db, const QString& table, QStringList& localColumns,
                         QStringList& referencedTables, QStringList& referencedColumns, QStringList& updateActions,
                         QStringList& deleteActions, QStringList& options) {
    for (QStringList* l : {&localColumns, &referencedTables, &referencedColumns, &updateActions, &deleteActions, &options})
        l->clear();
    auto rs = db.SQLSelect(QStringLiteral("pragma foreign_key_list(") + SQLiteEscape(table) + QStringLiteral(");"));
    if (!rs || rs->AfterLastRow()) return false;
    const auto statement = CreateTableParser::parse(GetRawSQL(db, table, QString(), false));
    auto action = [](const QString& a) { return a.toUpper() == QLatin1String("NO ACTION") ? QString() : a; };
    struct Row {
        qint64 id;
        QString from, table, to, update, remove;
    };
    std::vector<Row> rows;
    QMap<qint64, int> columnsOf;  // key id -> its number of columns
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        Row r{rs->Field(QStringLiteral("id")).IntegerValue(), rs->Field(QStringLiteral("from")).StringValue(),
              rs->Field(QStringLiteral("table")).StringValue(), rs->Field(QStringLiteral("to")).StringValue(),
              action(rs->Field(QStringLiteral("on_update")).StringValue()),
              action(rs->Field(QStringLiteral("on_delete")).StringValue())};
        ++columnsOf[r.id];
        rows.push_back(r);
    }
    // A column's own key (over it alone) comes before a key it shares with other columns,
    // so a caller that takes a column's first entry finds its own REFERENCES.
    std::stable_partition(rows.begin(), rows.end(), [&](const Row& r) { return columnsOf.value(r.id) == 1; });
    for (const Row& r : rows) {
        localColumns << r.from;
        referencedTables << r.table;
        referencedColumns << r.to;
        updateActions << r.update;
        deleteActions << r.remove;
        options << ParseFKOptions(statement, r.from);
    }
    return true;
}

QString GetTablePriKeyNameAndType(Database& db, const QString& table, qint64& typeCode) {
    auto rs = db.SQLSelect(QStringLiteral("PRAGMA table_info(") + SQLiteEscape(table) + QStringLiteral(");"));
    if (!rs) return QString();
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        // pk is the column's position in the key (1, 2, ...): any value but 0 is a key column.
        if (rs->IdxField(6).IntegerValue() == 0) continue;
        typeCode = SQLiteIntType(rs->IdxField(3).StringValue());
        return rs->IdxField(2).StringValue();
    }
    return QString();
}

QStringList GetUniqueColumns(Database& db, const QString& table) {
    // Indexes the engine made for UNIQUE constraints ("u") over exactly one column.
    QStringList columns;
    auto rs = db.SQLSelect(QStringLiteral("SELECT ii.name FROM pragma_index_list(?) AS il, pragma_index_info(il.name) AS ii "
                                          "WHERE il.origin = 'u' AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1;"),
                           {SqlValue(table)});
    if (!rs) return columns;
    for (; !rs->AfterLastRow(); rs->MoveNext()) columns << rs->IdxField(1).StringValue().toUpper();
    return columns;
}

}  // namespace DatabaseExtensions
