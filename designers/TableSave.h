#pragma once
// TableSave: runs the table designer's statement list on its connection.
//
// Entries whose first two characters are "--" are comments and are not sent. A
// "PRAGMA foreign_key_check" entry is read as a query: any row it gives fails the save and
// is shown. Before a DROP TABLE the run reads foreign_keys back: dropping a parent while
// enforcement is on would delete its ON DELETE CASCADE children, so that stops the save.
//
// Before the COMMIT that ends the list's transaction every view and trigger must still
// compile (SchemaCheck): one that compiled when the transaction began and no longer does
// fails the save, and the message names each such object.
//
// A plain BEGIN runs as BEGIN IMMEDIATE on SQLite files, so the write lock is taken first;
// while a LockWait lives the save waits for another program's lock, and one that is still
// held then fails with LockWait::LockedMessage().
//
// All or nothing: a failing statement, a failed check or a failed final commit rolls back
// the open transaction and answers the engine's message, in the user's names: a table's
// or column's temporary name ("tabloria_temp_...") is replaced by the name it ends up as,
// and an index, trigger or view that cannot be made again is named. foreign_keys and
// legacy_alter_table read as before afterwards on every path. A save is refused while the connection holds a
// transaction of its own (a BEGIN typed in the SQL panel; a server connection knows it from
// the server's last answer): foreign_keys cannot change inside it, rolling back would take
// the user's uncommitted work too, and a server's extra COMMIT would commit that work.
// On a server connection a bare COMMIT entry while no transaction is open is not sent.

#include <QString>
#include <QStringList>

class Database;

namespace TableSave {

struct Outcome {
    bool ok = false;
    QString message;  // the engine's message (and the rows of a failed check)
};

Outcome Run(Database& db, const QStringList& statements);

// The message a save gets while the connection holds an open transaction.
QString OpenTransactionMessage();

}  // namespace TableSave
