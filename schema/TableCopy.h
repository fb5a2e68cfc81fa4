#pragma once
// TableCopy: a table copied, rows and all, under a new name.
//
// The copy is made from the source's own stored CREATE statement with only its name token
// replaced (the new name quoted), so it keeps every column definition and table constraint
// as written: INTEGER PRIMARY KEY, WITHOUT ROWID, STRICT, NOT NULL, COLLATE, CHECK, keys,
// defaults and generated columns. The rows follow with one
//     INSERT INTO "new" (columns) SELECT columns FROM "old";
// over the columns that are not generated (they compute themselves in the copy). A rowid
// table without an INTEGER PRIMARY KEY also carries its rowids, through the first of rowid,
// _rowid_ and oid that no column shadows (none free: the rows get new rowids). Indexes and
// triggers are not copied. A virtual table has no statement that could be reused (its
// module would make a second virtual table): it is copied as CREATE TABLE ... AS SELECT.
//
// Run: foreign-key enforcement is switched off for the copy and restored on every path (it
// cannot change inside a transaction, so it is switched before; inside a transaction the
// user opened it stays as it is); both statements run as one ChangeScope change, kept on
// success and undone on any failure, so a failed or interrupted copy leaves no new table and
// the database as it was, and a transaction the user opened is neither committed nor rolled
// back.
//
// Names go into SQL quoted; nothing of the source's rows is ever spliced into SQL.

#include <QString>
#include <QStringList>

class Database;

namespace TableCopy {

struct Plan {
    QString source, target;   // the tables' names
    QString createStatement;  // makes the new table
    QString insertStatement;  // fills it; empty when createStatement fills it (AS SELECT)
    QString error;            // why no plan could be made; empty when there is one
    bool ok() const { return error.isEmpty(); }
};

struct Outcome {
    bool ok = false;
    int code = 0;       // the engine's result code of the failure (9: interrupted)
    QString message;    // the engine's message of the failure
    QString statement;  // the statement that failed
    bool joined = false;            // the copy went into the user's open transaction
    bool transactionEnded = false;  // the engine ended the user's transaction on the failure
};

// The stored statement with its object name replaced by newName, quoted; empty when the
// statement's head (CREATE ... name) cannot be read.
QString RenamedCreateStatement(const QString& statement, const QString& newName);

// Reads what copying source as target takes.
Plan Prepare(Database& db, const QString& source, const QString& target);

// Runs a plan (see the top of this file). The connection's error state afterwards is that
// of the last clean-up statement; the failure is in the outcome.
Outcome Run(Database& db, const Plan& plan);

}  // namespace TableCopy
