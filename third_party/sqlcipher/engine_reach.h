/* What the program reaches inside the SQL engine beyond its public interface: the functions
 * engine.c defines next to the engine's own code (they read its private structures), and
 * one of SQLCipher's own that the engine does not export. engine.c includes this header
 * after the engine, so a definition that drifts from it fails engine.c's compile; the
 * callers, platform/db/SideEffectCalls.cpp, SQLiteConnection.cpp and SQLiteAuthorizer.cpp,
 * include it too, so a call that no longer fits fails there. What each reaches into, and what an engine upgrade must check again, is in
 * docs/design.md ("Inside the engine"). */
#ifndef TABLORIA_ENGINE_REACH_H
#define TABLORIA_ENGINE_REACH_H

#include "sqlite3.h"

#ifdef __cplusplus
extern "C" {
#endif

/* SQLCipher's sqlcipher_export(), called through the program's wrapper so that only a
 * statement that calls it itself runs it. */
void sqlcipher_exportFunc(sqlite3_context* context, int argc, sqlite3_value** argv);

/* sqlcipher_export() keeping every table's rowids, as VACUUM INTO does: the one the program
 * registers. */
void tabloria_engine_export(sqlite3_context* context, int argc, sqlite3_value** argv);

/* The engine's static rtreecheck(), for the same wrapper. */
void tabloria_engine_rtreecheck(sqlite3_context* context, int argc, sqlite3_value** argv);

/* The statement being stepped whose program made the call (a trigger's: the statement that
 * fired it). */
sqlite3_stmt* tabloria_engine_calling_statement(sqlite3_context* context);

/* The i-th pragma the engine reads as a table (without "pragma_"), from 0; NULL past the
 * last. *takesValue: whether its table passes the pragma a value. */
const char* tabloria_engine_pragma_function(int i, int* takesValue);

/* Registers pragma_<pragma> on db ahead of the engine: usable only from a statement's own
 * text, or, read from a view or trigger, run on that object's own database only. Neither is
 * read by a statement compiled while another one runs (a full-text table's read of its
 * content= table). */
int tabloria_engine_pragma_function_direct_only(sqlite3* db, const char* pragma);
int tabloria_engine_pragma_function_own_schema(sqlite3* db, const char* pragma);

/* The temporary storage a temp_store pragma's value asks for, as the engine reads it: 0 the
 * build's default, 1 files, 2 memory. */
int tabloria_engine_temp_store(const char* value);

/* Registers dbstat on db again, refused in a statement compiled while another one runs. */
int tabloria_engine_dbstat_not_while_running(sqlite3* db);

/* Lets an ATTACH of db make the file it names when that does not exist, as the engine's shell
 * does, where db's main file was opened only if it existed: ATTACH opens its file with the
 * flags db was opened with (sqlite3.openFlags). A read-only connection stays as it is. */
void tabloria_engine_attach_creates(sqlite3* db);

/* Whether the statement's program, or that of a trigger or foreign key action it fires,
 * can make the engine roll back the whole transaction (a halt whose action is OE_Rollback,
 * or a virtual table's update whose conflict action is), read from the program as compiled. */
int tabloria_engine_can_roll_back(sqlite3_stmt* stmt);

/* Called, on the thread sorting, every few hundred comparisons of the engine's in-memory sort,
 * which runs inside one step of a statement and reads no file, and between the steps of
 * VACUUM's copy back into the file (NULL: none), with the connection whose sort or copy it is.
 * That connection's owner answers there as between steps (SQLiteConnection::engineProgress). */
void tabloria_engine_set_sort_hook(void (*hook)(sqlite3* db));

/* The heap limits the user may set for the whole process (PRAGMA soft_heap_limit and
 * hard_heap_limit), which the engine, built without figures of its own (SQLITE_DEFAULT_MEMSTATUS
 * is 0), no longer applies: the program's allocator (platform/db/EngineMemory.cpp) applies
 * them with what it counts. Whether either is set, read for every block; and whether a block
 * of n more bytes, with held held by the process, stays within the hard one (the soft one
 * marks the heap nearly full, as the engine would). */
int tabloria_engine_heap_limited(void);
int tabloria_engine_heap_admits(sqlite3_int64 held, int n);

/* What one sort of db's statements holds in memory before it writes a run to a temporary
 * file, as the engine sizes it from the main database's cache size (the user's setting); 0
 * when the temporary storage is in memory, where a sort holds every row. */
sqlite3_int64 tabloria_engine_sort_run_bytes(sqlite3* db);

/* Whether what db registers from now on is the program's own (own 1) or, again, a library's
 * (own 0). A connection's registrations once the engine's own built-ins are in are a
 * library's, marked as the engine registers them (engine.c), whatever the route: the program
 * says so around those it makes itself, as a connection opens. */
void tabloria_engine_own_registrations(sqlite3* db, int own);

/* What a loaded extension registers: recorded before the load, compared after it; what is
 * new is kept out of the schema after a load that worked, and removed (what it replaced, the
 * connection's hooks and the process's VFSes restored) after one that failed; then the
 * schema is read again. Either frees the record and cancels the automatic extensions added
 * since. */
struct TabloriaRegistrations;
struct TabloriaRegistrations* tabloria_engine_registrations(sqlite3* db);
int tabloria_engine_keep_new_from_schema(sqlite3* db, struct TabloriaRegistrations* before);
int tabloria_engine_remove_new(sqlite3* db, struct TabloriaRegistrations* before);
int tabloria_engine_read_schema_again(sqlite3* db);

#ifdef __cplusplus
}
#endif

#endif
