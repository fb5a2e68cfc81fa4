#pragma once
// Inside the platform layer only: the engine's calls with side effects run only for the
// statement whose own text makes them, never for a view, trigger, CHECK constraint or
// DEFAULT value of a file someone sent, whatever its tables and columns are called.
//
// Functions. sqlcipher_export() copies a database into another one (a keyed file attached
// in clear into the sender's file, or the sender's schema into a keyed file); rtreecheck()
// begins and ends a transaction on the connection, and leaves one open when that end
// fails. install() registers them again over the engine's own (same name, argument count
// and text encoding):
//   - as SQLITE_DIRECTONLY, so that the engine refuses them in views, triggers and DEFAULT
//     values while it compiles a statement;
//   - as a wrapper that runs the engine's function only while the statement being stepped
//     (the one whose program makes the call, engine.c) is marked on its connection
//     (SQLiteHandle::notePrepared): compiling it, the engine showed the authorizer a call
//     with no view or trigger around it, which is the statement's own text
//     (SQLiteAuthorizer.h), and the statement writes nothing. A CHECK constraint is
//     compiled with the schema, so its call never reaches the authorizer, and only a
//     statement that writes runs one: no CHECK ever runs such a function, whatever else
//     the statement calls, and whatever other statement is open meanwhile. A statement
//     that writes and calls one itself is refused too (the function says so); a SELECT
//     makes the same call.
//
// Table-valued pragmas. The engine reads "pragma_<name>" as a table that runs the pragma,
// preparing it while the reading statement runs. One whose table passes no value runs the
// pragma's query form, which only reads; of those that take a value, all but
// kPragmaReaders act (optimize: ANALYZE of every attached database). install() marks every
// such pragma "direct only" on the connection (engine.c): the engine then refuses it in a
// view, a trigger, a view inside a view and a common table expression of a view, however
// few of its columns are read ("unsafe use of virtual table"); the statement's own text may
// still use it. A pragma a newer engine adds counts as acting until it is named a reader.

#include <QString>
#include <QStringList>

class SQLiteHandle;

namespace SideEffectCalls {

// SQLITE_OK, or the engine's code of the registration that failed.
int install(SQLiteHandle& handle);

// The engine's table-valued pragmas (without "pragma_"), and those install() keeps to the
// statement's own text.
QStringList pragmaFunctions();
QStringList directOnlyPragmaFunctions();

}  // namespace SideEffectCalls
