#pragma once
// TransactionGuard: what a party that works inside a transaction it did not open (a script
// inside the user's transaction) may do to it. While a connection holds a guard
// (SQLiteConnection::SetTransactionGuard), its authorizer refuses, as each statement is
// compiled, BEGIN, COMMIT, END and ROLLBACK, and RELEASE or ROLLBACK TO of any savepoint the
// guarded statements did not make themselves; the statement fails with code 23 and refusal.
//
// savepoints lists the savepoints the guarded statements made, oldest first, as the engine
// stacks them: RELEASE x drops x and those made after it, ROLLBACK TO x those after x. A
// name stands for the newest savepoint of that name, so the list never lets a statement
// reach one below its own. A statement is judged against the list as it is compiled; the
// list follows it only once it has run (SQLSelect, SQLExecute): an EXPLAIN, a statement that
// failed, or one compiled and never run changes nothing. The guarded party keeps the list
// right across what it runs itself outside the guard (ending its own savepoint drops every
// savepoint made above it: clear the list then). reserved is the party's own savepoint,
// which no guarded statement may make (a second one of its name would take its place).
//
// rollbackRefusal, when set, refuses too a statement whose program, as the engine compiled
// it, would roll back the whole transaction on a conflict: an OR ROLLBACK clause (in the
// statement or in a trigger it fires), or ON CONFLICT ROLLBACK in a constraint of a table it
// writes. Nothing of it runs. A RAISE(ROLLBACK) in a trigger is left to run (it fires only
// on the trigger's own condition): the party learns afterwards that the transaction ended.

#include <QString>
#include <QStringList>

struct TransactionGuard {
    QString refusal;          // the message of a refused statement
    QStringList savepoints;   // letters folded to lower case in ASCII, as the engine folds them
    QString reserved;         // a savepoint name the guarded statements may not make
    QString rollbackRefusal;  // the message of a statement that would roll back on a conflict
};
