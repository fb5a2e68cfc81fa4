#pragma once
// Inside the platform layer only: the engine's calls with side effects run only for the
// statement whose own text makes them, never for a view, trigger, CHECK constraint or
// DEFAULT value of a file someone sent, whatever its tables and columns are called.
//
// Functions. sqlcipher_export() copies a database into another one (a keyed file attached
// in clear into the sender's file, or the sender's schema into a keyed file); the one
// registered here keeps every table's rowids, as VACUUM INTO does (engine.c); rtreecheck()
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
// A view or trigger of one database reads nothing of another one, and most reading pragmas
// read another one when given no schema (table_list and integrity_check every database,
// table_info the first that has the table, user_version main). So every reader but those
// that list nothing of any database (kListsNoDatabase) runs, for a view or trigger, on
// that object's own database: the pragma is given it as its schema, and a schema argument
// naming another database is refused when the pragma runs; database_list, which lists
// every database whatever it is given, is refused from the schema outright (engine.c).
//
// A virtual table may compile statements of its own while a statement runs (a full-text
// table reads its content= table by the name its CREATE gave, and an eponymous table
// answers to its name in any database). Such a statement is not the user's: no pragma
// table that reads or acts on a database, no dbstat and no library's table that is not
// innocuous may be read there (engine.c). The program compiles its own between steps.
//
// Extensions. Their code may register functions and virtual table modules that write
// files. The schema stays trusted for the engine's own, while what a library adds is kept
// out of the schema as the engine keeps everything when the schema is untrusted, its calls
// from a CHECK constraint included: record the registrations before the load and keep
// what is new from the schema after it (what it registers later, through the routines the
// engine gives it, is kept so as it registers it: engine.c). Such a call is refused by the
// statement that runs it, naming the object (engine_schema.c). A load that failed has been
// unloaded, and what it registered or set before it failed would call into nothing:
// removeNew takes it all away, the connection's hooks and the process's VFSes as they were.
// Automatic extensions a library adds, which would reach every connection opened later,
// are cancelled after either. A CHECK constraint or generated column is checked for the
// functions it calls only as the schema is read, so after a load that added anything the
// schema is read again; unfinished record sets are reset for it (they keep what they
// read), and should a statement still be running, the schema is trusted no more
// (LoadExtension).

#include <QString>
#include <QStringList>

class SQLiteHandle;
struct TabloriaRegistrations;

namespace SideEffectCalls {

// SQLITE_OK, or the engine's code of the registration that failed.
int install(SQLiteHandle& handle);

// What the connection holds now (nullptr when out of memory), and, after an extension's code
// ran, what it added or replaced kept from the schema unless it marks itself innocuous
// (a load that worked) or removed, what it replaced as it was (one that failed);
// SQLITE_OK, SQLITE_NOMEM when that could not be done, or SQLITE_BUSY when the schema could
// not be read again (before is freed in any case).
using Registrations = TabloriaRegistrations;
Registrations* recordRegistrations(SQLiteHandle& handle);
int keepNewFromSchema(SQLiteHandle& handle, Registrations* before);
int removeNew(SQLiteHandle& handle, Registrations* before);

// The engine's table-valued pragmas (without "pragma_"), and those install() keeps to the
// statement's own text.
QStringList pragmaFunctions();
QStringList directOnlyPragmaFunctions();
// ... and those a view or trigger reads only of its own database.
QStringList ownSchemaPragmaFunctions();

}  // namespace SideEffectCalls
