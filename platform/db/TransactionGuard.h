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
// reach one below its own. The list is noted as statements are compiled, which for the
// statements of a script is just before each runs.

#include <QString>
#include <QStringList>

struct TransactionGuard {
    QString refusal;          // the message of a refused statement
    QStringList savepoints;   // lower case
};
