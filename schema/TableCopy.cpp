#include "schema/TableCopy.h"

#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "schema/CreateTableParser.h"
#include "schema/DatabaseExtensions.h"

namespace TableCopy {

namespace {

using DatabaseExtensions::SQLiteEscape;

// The source as the engine lists it.
struct Source {
    QString statement;   // stored CREATE statement
    bool exists = false;
    bool isVirtual = false;
    bool withoutRowID = false;
    QStringList copied;  // the columns whose values are copied (not generated)
    int primaryKeyColumns = 0;
    QStringList allColumns;  // every column name, generated ones included
};

Source readSource(Database& db, const QString& name) {
    Source s;
    if (auto rs = db.SQLSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?;"),
                               {SqlValue(name)});
        rs && !rs->AfterLastRow()) {
        s.exists = true;
        s.statement = rs->IdxField(1).StringValue();
    }
    if (!s.exists) return s;
    if (auto rs = db.SQLSelect(QStringLiteral("SELECT type, wr FROM pragma_table_list WHERE name=? AND schema='main';"),
                               {SqlValue(name)});
        rs && !rs->AfterLastRow()) {
        s.isVirtual = rs->IdxField(1).StringValue() == QLatin1String("virtual");
        s.withoutRowID = rs->IdxField(2).IntegerValue() != 0;
    }
    // hidden: 0 ordinary, 1 hidden column of a virtual table, 2 and 3 generated.
    if (auto rs = db.SQLSelect(QStringLiteral("SELECT name, hidden, pk FROM pragma_table_xinfo(?);"), {SqlValue(name)})) {
        for (; !rs->AfterLastRow(); rs->MoveNext()) {
            const QString column = rs->IdxField(1).StringValue();
            s.allColumns << column;
            if (rs->IdxField(2).IntegerValue() == 0) s.copied << column;
            if (rs->IdxField(3).IntegerValue() > 0) ++s.primaryKeyColumns;
        }
    }
    return s;
}

// A rowid table whose one primary-key column is the rowid itself. Any other primary key
// (several columns, another type, the DESC form) has an index of its own made by the
// engine, listed with origin 'pk'.
bool hasIntegerPrimaryKey(Database& db, const QString& name, const Source& s) {
    if (s.withoutRowID || s.primaryKeyColumns != 1) return false;
    auto rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM pragma_index_list(?) WHERE origin='pk';"),
                           {SqlValue(name)});
    return rs && !rs->AfterLastRow() && rs->IdxField(1).IntegerValue() == 0;
}

QString quotedList(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << SQLiteEscape(n);
    return out.join(QStringLiteral(", "));
}

// Runs one statement; on failure records it in the outcome.
bool step(Database& db, const QString& sql, Outcome& out) {
    db.SQLExecute(sql);
    if (!db.Error()) return true;
    out.code = db.ErrorCode();
    out.message = db.ErrorMessage();
    out.statement = sql;
    return false;
}

bool foreignKeysOn(Database& db) {
    auto rs = db.SQLSelect(QStringLiteral("PRAGMA foreign_keys;"));
    return rs && !rs->AfterLastRow() && rs->IdxField(1).IntegerValue() != 0;
}

}  // namespace

QString RenamedCreateStatement(const QString& statement, const QString& newName) {
    const std::vector<CreateTableParser::Token> tokens = CreateTableParser::tokenize(statement);
    const CreateTableParser::Head head = CreateTableParser::readHead(tokens);
    if (head.verb != CreateTableParser::Head::Create || head.kind != 1 || head.next == 0) return QString();
    // The name is the token before `next`; with a schema in front, the three tokens
    // schema . name go as one (the copy is made in the source's database).
    const std::size_t last = head.next - 1;
    const std::size_t first = head.schema.isEmpty() ? last : last - 2;
    const int from = tokens[first].start;
    const int to = tokens[last].end;
    return statement.left(from) + SQLiteEscape(newName) + statement.mid(to);
}

Plan Prepare(Database& db, const QString& source, const QString& target) {
    // Reading what the copy takes is the program's own: only the copy itself is logged.
    const ConnectionLogPause ownReads(db);
    Plan plan;
    plan.source = source;
    plan.target = target;
    const Source s = readSource(db, source);
    if (!s.exists) {
        plan.error = QStringLiteral("There is no table named %1.").arg(source);
        return plan;
    }
    if (s.isVirtual) {
        plan.createStatement = QStringLiteral("CREATE TABLE ") + SQLiteEscape(target) + QStringLiteral(" AS SELECT * FROM ") +
                               SQLiteEscape(source) + QStringLiteral(";");
        return plan;
    }
    plan.createStatement = RenamedCreateStatement(s.statement, target);
    if (plan.createStatement.isEmpty()) {
        plan.error = QStringLiteral("The statement that made the table %1 could not be read.").arg(source);
        return plan;
    }
    if (s.copied.isEmpty()) {
        plan.error = QStringLiteral("The columns of the table %1 could not be read.").arg(source);
        return plan;
    }
    QStringList targetColumns, sourceColumns;
    if (!s.withoutRowID && !hasIntegerPrimaryKey(db, source, s)) {
        // The alias is one of three fixed words, written bare.
        const QString alias = DatabaseExtensions::RowIDAlias(s.allColumns);
        if (!alias.isEmpty()) targetColumns << alias;
    }
    sourceColumns = targetColumns;
    const QString columns = quotedList(s.copied);
    plan.insertStatement = QStringLiteral("INSERT INTO ") + SQLiteEscape(target) + QStringLiteral(" (") +
                           (targetColumns.isEmpty() ? QString() : targetColumns.join(QStringLiteral(", ")) + QStringLiteral(", ")) +
                           columns + QStringLiteral(") SELECT ") +
                           (sourceColumns.isEmpty() ? QString() : sourceColumns.join(QStringLiteral(", ")) + QStringLiteral(", ")) +
                           columns + QStringLiteral(" FROM ") + SQLiteEscape(source) + QStringLiteral(";");
    return plan;
}

Outcome Run(Database& db, const Plan& plan) {
    Outcome out;
    if (!plan.ok()) {
        out.message = plan.error;
        return out;
    }
    // Inside the user's open transaction enforcement cannot change: it is left as it is.
    // The setting read, switched and put back is the copy's own bookkeeping, out of the log.
    const bool keysWereOn = !ChangeScope::UserTransactionOpen(db) && Quietly(db, [&] { return foreignKeysOn(db); });
    if (keysWereOn) Quietly(db, [&] { db.SQLExecute(QStringLiteral("PRAGMA foreign_keys=OFF;")); });
    ChangeScope change(db, QStringLiteral("Table %1, the copy of %2,").arg(plan.target, plan.source));
    bool ok = change.Begin();
    if (!ok) out.message = change.error();
    if (ok) {
        ok = step(db, plan.createStatement, out) &&
             (plan.insertStatement.isEmpty() || step(db, plan.insertStatement, out));
        if (!ok) {
            change.Rollback();
        } else if (!change.Commit()) {
            out.message = change.error();
            ok = false;
        }
        out.message = change.failureText(out.message);
    }
    out.joined = change.joined();
    out.transactionEnded = change.userTransactionEnded();
    if (keysWereOn) Quietly(db, [&] { db.SQLExecute(QStringLiteral("PRAGMA foreign_keys=ON;")); });
    out.ok = ok;
    return out;
}

}  // namespace TableCopy
