#pragma once
// The Data panel's filters: rows of the table `filter` in the window's helper database
// (dbm), one per filter, made by the filter editor (WFilter) and read by the panel's query.
//
//     filter(id INTEGER PRIMARY KEY AUTOINCREMENT, tablename, column, condition,
//            conditiontag, sqlpattern, value, sql)
//
// tablename and column are the names as the table lists them (unquoted); condition the
// caption of the chosen condition, conditiontag its operator, sqlpattern its operand with
// "$" for the value ("'$'", "'%$%'"; empty for the NULL tests), value what the user typed.
// sql is the whole condition with the column quoted and a "?" where the value goes:
//
//     "price" > ?          "title" LIKE ? ESCAPE '\'          "note" ISNULL
//
// The value is never part of any SQL text: the panel's query binds it, as text, when it
// runs (boundValue). For the LIKE conditions the typed value's "%", "_" and "\" are
// escaped, so "contains 50%" finds the text 50%. Every statement on the table binds its
// values too (a table named sql, a name with a quote).
//
// Limits: none of its own; the table lives in memory with the window.

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "platform/db/SqlValue.h"

class Database;

namespace FilterRows {

// One row of the condition pop-up; tag 0 is a separator line.
struct ConditionRow {
    int tag;
    const char* caption;
    const char* op;       // conditiontag
    const char* pattern;  // sqlpattern; empty for the NULL tests
};
// The pop-up's rows, in order.
std::span<const ConditionRow> Conditions();
const ConditionRow* ByTag(int tag);

// value with "\", "%" and "_" escaped by "\" for LIKE ... ESCAPE '\'.
QString EscapeLike(const QString& value);

// One stored filter.
struct Filter {
    qint64 id = 0;
    QString tablename;
    QString column;
    QString condition;
    QString conditiontag;
    QString sqlpattern;
    QString value;
    QString sql;
};

// The condition text (sql) of a column, operator and pattern.
QString ConditionSql(const QString& column, const QString& op, const QString& pattern);
// The value bound to the condition's "?": the pattern's text between its quotes with the
// first "$" replaced by the value (escaped for LIKE); none for a pattern without "$".
std::optional<SqlValue> BoundValue(const Filter& filter);
// The condition as the panel's SQL field shows it: the bound value as a quoted literal.
QString DisplayCondition(const Filter& filter);

// A table's filters in id order; empty when the lookup fails.
std::vector<Filter> ForTable(Database& dbm, const QString& table);
// One filter of a table, or none.
std::optional<Filter> Find(Database& dbm, const QString& table, qint64 id);
// Writes a new filter (its id is given by the database) or changes one (tablename kept).
// False with the database's error state on failure.
bool Insert(Database& dbm, const Filter& filter);
bool Update(Database& dbm, const Filter& filter);
bool Remove(Database& dbm, qint64 id);
// The statements' texts, for messages.
QString InsertStatement();
QString UpdateStatement();

// Filters joined for the query: " WHERE a AND b" with the values in order.
struct Joined {
    QString where;    // with "?" for the values
    QString display;  // with the values as literals
    SqlParams params;
};
Joined Join(const std::vector<Filter>& filters);

}  // namespace FilterRows
