/*
 * Turns stored filters into a WHERE clause with placeholders, the list of values to bind, and a
 * readable form with the values written in. The condition's text and its value are made
 * separately, by conditionWith and BoundValue, and both look for "$" in the pattern to decide
 * whether there is a value at all. Join relies on that agreement to keep placeholders and values
 * in step. The remaining functions read and write the filter rows with bound statements.
 */
#include "mainwindow/pages/data/FilterRows.h"

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace FilterRows {

namespace {

// Tags other than 0 must stay unique, as ByTag answers the first match. A pattern without "$"
// makes a condition that takes no value.
const ConditionRow kConditions[] = {
    {1, "is", "=", "'$'"},
    {2, "is not", "<>", "'$'"},
    {0, "-", "", ""},
    {3, "is greater than", ">", "'$'"},
    {4, "is greater than or equal to", ">=", "'$'"},
    {5, "is less than", "<", "'$'"},
    {6, "is less than or equal to", "<=", "'$'"},
    {7, "is NULL", "ISNULL", ""},
    {8, "is NOT NULL", "NOT NULL", ""},
    {0, "-", "", ""},
    {9, "contains", "LIKE", "'%$%'"},
    {10, "begins with", "LIKE", "'$%'"},
    {11, "ends with", "LIKE", "'%$'"},
};

bool isLike(const QString& op) { return op.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0; }

// The condition with operand in place of the value.
QString conditionWith(const QString& column, const QString& op, const QString& pattern, const QString& operand) {
    QString sql = SqlQuote::identifier(column) + u' ' + op + u' ';
    // Only the presence of "$" matters here; the pattern's quotes and percent signs reach the
    // query through BoundValue.
    if (pattern.contains(u'$')) sql += operand;
    // SQLite's LIKE has no escape character by default; without this clause the backslashes added
    // by EscapeLike would be matched as text.
    if (isLike(op)) sql += QStringLiteral(" ESCAPE '\\'");
    return sql;
}

Filter fromRow(const RecordSet& rs) {
    Filter f;
    f.id = rs.Field(QStringLiteral("id")).IntegerValue();
    f.tablename = rs.Field(QStringLiteral("tablename")).StringValue();
    f.column = rs.Field(QStringLiteral("column")).StringValue();
    f.condition = rs.Field(QStringLiteral("condition")).StringValue();
    f.conditiontag = rs.Field(QStringLiteral("conditiontag")).StringValue();
    f.sqlpattern = rs.Field(QStringLiteral("sqlpattern")).StringValue();
    f.value = rs.Field(QStringLiteral("value")).StringValue();
    f.sql = rs.Field(QStringLiteral("sql")).StringValue();
    return f;
}

}  // namespace

std::span<const ConditionRow> Conditions() { return kConditions; }

const ConditionRow* ByTag(int tag) {
    // Tag 0 is refused first, or it would find a separator row.
    if (tag <= 0) return nullptr;
    for (const ConditionRow& row : kConditions)
        if (row.tag == tag) return &row;
    return nullptr;
}

QString EscapeLike(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        // The backslash is escaped too, so a typed one is not taken for an escape: a\b_c becomes
        // a\\b\_c.
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

QString ConditionSql(const QString& column, const QString& op, const QString& pattern) {
    return conditionWith(column, op, pattern, QStringLiteral("?"));
}

// For "contains" with the value 50%, the escaped value 50\% goes into '%$%' and gives '%50\%%';
// without its quotes, %50\%% is bound. An apostrophe in the value needs no doubling, because the
// text is bound and never parsed as SQL.
std::optional<SqlValue> BoundValue(const Filter& filter) {
    QString pattern = filter.sqlpattern;
    const qsizetype dollar = pattern.indexOf(u'$');
    if (dollar < 0) return std::nullopt;
    const QString value = isLike(filter.conditiontag) ? EscapeLike(filter.value) : filter.value;
    // Replaces just the one character found, so a "$" inside the typed value stays as it is.
    pattern.replace(dollar, 1, value);
    // The pattern's quotes made it a text literal: the bound value is that text.
    if (pattern.size() >= 2 && pattern.startsWith(u'\'') && pattern.endsWith(u'\'')) pattern = pattern.mid(1, pattern.size() - 2);
    return SqlValue(pattern);
}

// For a NULL test the operand is empty, and conditionWith leaves it out.
QString DisplayCondition(const Filter& filter) {
    const std::optional<SqlValue> value = BoundValue(filter);
    return conditionWith(filter.column, filter.conditiontag, filter.sqlpattern,
                         value ? SqlQuote::literal(QString::fromUtf8(value->bytes())) : QString());
}

std::vector<Filter> ForTable(Database& dbm, const QString& table) {
    std::vector<Filter> out;
    auto rs = dbm.SQLSelect(QStringLiteral("SELECT * FROM filter WHERE tablename = ? ORDER BY id;"), {SqlValue(table)});
    // A failed lookup gives a null record set and so an empty list.
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) out.push_back(fromRow(*rs));
    return out;
}

// The table is part of the search, so an id that belongs to another table's filter finds nothing.
std::optional<Filter> Find(Database& dbm, const QString& table, qint64 id) {
    auto rs = dbm.SQLSelect(QStringLiteral("SELECT * FROM filter WHERE tablename = ? AND id = ?;"),
                            {SqlValue(table), SqlValue(id)});
    if (!rs || rs->AfterLastRow()) return std::nullopt;
    return fromRow(*rs);
}

QString InsertStatement() {
    return QStringLiteral("INSERT INTO filter (tablename, column, condition, conditiontag, sqlpattern, value, sql) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?);");
}

// The placeholders' order must match the value list in Update, with the id last.
QString UpdateStatement() {
    return QStringLiteral("UPDATE filter SET column = ?, condition = ?, conditiontag = ?, sqlpattern = ?, value = ?, "
                          "sql = ? WHERE id = ?;");
}

bool Insert(Database& dbm, const Filter& f) {
    dbm.SQLExecute(InsertStatement(), {SqlValue(f.tablename), SqlValue(f.column), SqlValue(f.condition),
                                       SqlValue(f.conditiontag), SqlValue(f.sqlpattern), SqlValue(f.value),
                                       SqlValue(f.sql)});
    return !dbm.Error();
}

bool Update(Database& dbm, const Filter& f) {
    dbm.SQLExecute(UpdateStatement(), {SqlValue(f.column), SqlValue(f.condition), SqlValue(f.conditiontag),
                                       SqlValue(f.sqlpattern), SqlValue(f.value), SqlValue(f.sql), SqlValue(f.id)});
    return !dbm.Error();
}

// An id that no row has is not an error: DELETE then removes nothing and the answer is true.
bool Remove(Database& dbm, qint64 id) {
    dbm.SQLExecute(QStringLiteral("DELETE FROM filter WHERE id = ?;"), {SqlValue(id)});
    return !dbm.Error();
}

Joined Join(const std::vector<Filter>& filters) {
    Joined out;
    for (const Filter& f : filters) {
        // One test serves both texts, as they grow together: the first filter gets WHERE, later
        // ones AND.
        const QString glue = out.where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        out.where += glue + f.sql;
        out.display += glue + DisplayCondition(f);
        // Values go in the order of their placeholders. "price" > ? followed by "note" ISNULL adds
        // one value for two conditions. This holds only while a row's sql and sqlpattern were
        // written from the same pattern.
        if (const std::optional<SqlValue> value = BoundValue(f)) out.params.push_back(*value);
    }
    return out;
}

}  // namespace FilterRows
