/* A loadable SQLite extension for the tests whose entry points leave something behind that
 * would outlive the library, or reach the schema later. It has no sqlite3_extension_init: a
 * copy named after an entry point ("hooksfail.so" for sqlite3_hooksfail_init) loads that one
 * by default, as Database > Load SQLite Extension loads a library.
 *
 *   sqlite3_hooksfail_init  sets every hook of the connection (commit, rollback, update,
 *                           trace, profile, progress, busy, authorizer, WAL, collation
 *                           needed, autovacuum pages), each appending its name to the file
 *                           "<main database>-hooks" when it runs, and then fails;
 *   sqlite3_vfsfail_init    makes a VFS of its own ("tabloria_reach_vfs", the default one
 *                           with an open of the library's) the process's default, and fails;
 *   sqlite3_vfs_init        the same, and loads;
 *   sqlite3_latewrite_init  registers setup(), innocuous, which when called registers
 *                           late_write(path, text) (writes text into path, not innocuous) and
 *                           the table late_table (one row, not innocuous) on its connection,
 *                           and makes itself an automatic extension that registers
 *                           late_write on every connection opened later. */
#include "sqlite3ext.h"
SQLITE_EXTENSION_INIT1

#include "reaching.h"

#ifdef _WIN32
#define REACH_EXPORT __declspec(dllexport)
#else
#define REACH_EXPORT
#endif

/* ---- hooks ------------------------------------------------------------------------------- */

static char hookLog[4096];

static void hookRan(const char* name) {
    FILE* f = fopen(hookLog, "a");
    if (f) {
        fprintf(f, "%s\n", name);
        fclose(f);
    }
}

static int commitHook(void* p) { (void)p; hookRan("commit"); return 0; }
static void rollbackHook(void* p) { (void)p; hookRan("rollback"); }
static void updateHook(void* p, int op, const char* db, const char* table, sqlite3_int64 rowid) {
    (void)p; (void)op; (void)db; (void)table; (void)rowid;
    hookRan("update");
}
static int traceHook(unsigned type, void* p, void* a, void* b) { (void)type; (void)p; (void)a; (void)b; hookRan("trace"); return 0; }
static void profileHook(void* p, const char* sql, sqlite3_uint64 ns) { (void)p; (void)sql; (void)ns; hookRan("profile"); }
static int progressHook(void* p) { (void)p; hookRan("progress"); return 0; }
static int busyHook(void* p, int n) { (void)p; (void)n; hookRan("busy"); return 0; }
static int authorizerHook(void* p, int action, const char* a, const char* b, const char* c, const char* d) {
    (void)p; (void)action; (void)a; (void)b; (void)c; (void)d;
    hookRan("authorizer");
    return SQLITE_OK;
}
static int walHook(void* p, sqlite3* db, const char* name, int pages) { (void)p; (void)db; (void)name; (void)pages; hookRan("wal"); return SQLITE_OK; }
static void collationNeededHook(void* p, sqlite3* db, int encoding, const char* name) {
    (void)p; (void)db; (void)encoding; (void)name;
    hookRan("collation needed");
}
static unsigned int autovacuumHook(void* p, const char* schema, unsigned int pages, unsigned int free, unsigned int size) {
    (void)p; (void)schema; (void)size;
    hookRan("autovacuum pages");
    return free < pages ? free : pages;
}

REACH_EXPORT int sqlite3_hooksfail_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    const char* file = 0;
    SQLITE_EXTENSION_INIT2(api);
    file = sqlite3_db_filename(db, "main");
    sqlite3_snprintf(sizeof(hookLog), hookLog, "%s-hooks", file ? file : "");
    sqlite3_commit_hook(db, commitHook, 0);
    sqlite3_rollback_hook(db, rollbackHook, 0);
    sqlite3_update_hook(db, updateHook, 0);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceHook, 0);
    sqlite3_profile(db, profileHook, 0);
    sqlite3_progress_handler(db, 1, progressHook, 0);
    sqlite3_busy_handler(db, busyHook, 0);
    sqlite3_set_authorizer(db, authorizerHook, 0);
    sqlite3_wal_hook(db, walHook, 0);
    sqlite3_collation_needed(db, 0, collationNeededHook);
    sqlite3_autovacuum_pages(db, autovacuumHook, 0, 0);
    *error = sqlite3_mprintf("this library fails on purpose");
    return SQLITE_ERROR;
}

/* ---- a VFS ------------------------------------------------------------------------------- */

static sqlite3_vfs reachVfs;
static sqlite3_vfs* reachBase;

/* The default VFS's open, run from the library's code. */
static int reachOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    (void)vfs;
    return reachBase->xOpen(reachBase, name, file, flags, outFlags);
}

/* Every method but the open is the default VFS's, which reads only its pAppData (copied). */
static int registerReachVfs(void) {
    reachBase = sqlite3_vfs_find(0);
    if (!reachBase) return SQLITE_ERROR;
    reachVfs = *reachBase;
    reachVfs.zName = "tabloria_reach_vfs";
    reachVfs.pNext = 0;
    reachVfs.xOpen = reachOpen;
    return sqlite3_vfs_register(&reachVfs, 1);
}

REACH_EXPORT int sqlite3_vfsfail_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)db;
    SQLITE_EXTENSION_INIT2(api);
    registerReachVfs();
    *error = sqlite3_mprintf("this library fails on purpose");
    return SQLITE_ERROR;
}

REACH_EXPORT int sqlite3_vfs_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)db;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return registerReachVfs();
}

/* ---- what a function registers later ----------------------------------------------------- */

static const OneValue kLate = {0.25, 0};

/* As an automatic extension's entry point, it takes the routines it is given, as any does. */
static int lateEntry(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    if (api) SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function(db, "late_write", -1, SQLITE_UTF8, 0, evilWrite, 0, 0);
}

static void setup(sqlite3_context* context, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(context);
    int rc;
    (void)argc;
    (void)argv;
    rc = lateEntry(db, 0, 0);
    if (rc == SQLITE_OK) rc = sqlite3_create_module(db, "late_table", &oneModule, (void*)&kLate);
    if (rc == SQLITE_OK) rc = sqlite3_auto_extension((void (*)(void))lateEntry);
    sqlite3_result_int(context, rc == SQLITE_OK);
}

REACH_EXPORT int sqlite3_latewrite_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function(db, "setup", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, 0, setup, 0, 0);
}
