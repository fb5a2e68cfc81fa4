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
// An empty refusal leaves transaction control and savepoints alone: the guard then refuses
// only what rollbackRefusal names (a party whose own text may end the transaction, as the
// user's on the SQL page).
//
// rollbackRefusal, when set, refuses too a statement whose program, as the engine compiled
// it, can roll back the whole transaction: an OR ROLLBACK clause (in the statement or in a
// trigger it fires), ON CONFLICT ROLLBACK in a constraint of a table it writes, or a
// RAISE(ROLLBACK) in a trigger it fires, whether the trigger's condition would hold or not
// (a pcall or a later statement cannot bring the transaction back once the engine ended it).
// Nothing of it runs. rollbackRefusalText gives the message, after what the party is.

#include <QString>
#include <QStringList>

struct TransactionGuard {
    QString refusal;          // the message of a refused statement; empty: control is left alone
    QStringList savepoints;   // letters folded to lower case in ASCII, as the engine folds them
    QString reserved;         // a savepoint name the guarded statements may not make
    QString rollbackRefusal;  // the message of a statement that can roll the transaction back

    // whose: whose transaction the party works in and why it may not end it, as a sentence.
    static QString rollbackRefusalText(const QString& whose) {
        return QStringLiteral(
                   "The statement would make the database engine roll back the whole open transaction on a "
                   "conflict or an error a trigger raises (an OR ROLLBACK clause, ON CONFLICT ROLLBACK in a "
                   "constraint of its table, or RAISE(ROLLBACK) in a trigger it fires): ") +
               whose +
               QStringLiteral(" Write OR ABORT (or OR FAIL, OR IGNORE) to have a conflict end the statement alone; "
                              "a statement whose trigger raises ROLLBACK can run once the transaction has ended. The "
                              "statement did not run.");
    }
};
